/*
 * Answers questions about a potion from its config rows and writes its Chinese description. The
 * split between timed and instant potions rests on status_of: a row means timed, null means
 * instant, and family and description both branch on that. Nothing is stored here, so the caller
 * supplies the heal amount and use time to be shown.
 */
#include "features/session/potion_rules.h"

#include <cstdio>

#include "engine/core/json_reader.h"
#include "engine/core/numbers.h"

namespace game {

namespace {

// Text past 255 bytes is cut, possibly inside a multi-byte character, so patterns must stay short.
template <class... Args>
std::string printed(const char* pattern, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// Durations are shown as whole seconds, halves rounded up.
long long whole_seconds(std::int64_t milliseconds) {
    return static_cast<long long>(engine::Numbers::round_half_away(engine::Numbers::seconds(milliseconds)));
}

}  // namespace

std::shared_ptr<const StatusEffectDef> PotionRules::status_of(const ConfigCatalog& catalog,
                                                              const ConsumableDef& potion) {
    // The id is a JSON value that may hold no text; get_ref throws on a non-string, so the type is
    // tested first.
    const auto& id = potion.status_effect_id();
    return id.is_string() ? catalog.get<StatusEffectDef>(id.get_ref<const std::string&>()) : nullptr;
}

std::shared_ptr<const EffectDef> PotionRules::effect_of(const ConfigCatalog& catalog, const ConsumableDef& potion) {
    const auto& id = potion.effect_id();
    return id.is_string() ? catalog.get_effect(id.get_ref<const std::string&>()) : nullptr;
}

std::string PotionRules::family(const ConfigCatalog& catalog, const ConsumableDef& potion) {
    const auto status = status_of(catalog, potion);
    return status ? status->kind() : "heal";
}

double PotionRules::use_seconds(const ConsumableDef& potion, std::int64_t use_reduction) {
    // The divisor 100000 joins percent and milliseconds: 2000 ms with a reduction of 25 gives 2000
    // * 75 / 100000 = 1.5 seconds.
    return static_cast<double>(potion.use_time_ms()) * static_cast<double>(100 - use_reduction) / 100000.0;
}

std::string PotionRules::description(const ConfigCatalog& catalog, const ConsumableDef& potion,
                                     std::int64_t heal_amount, double use_seconds) {
    std::string text;
    const auto status = status_of(catalog, potion);
    if (!status) {
        text = printed("立即恢复 %lld 点生命", static_cast<long long>(heal_amount));
    } else {
        const long long seconds = whole_seconds(status->duration_ms());
        // Whole-number division drops the fraction: 1550 reads as 15%. The defense text shows the
        // raw amount instead.
        const auto percent = static_cast<long long>(status->amount() / 100);
        const std::string& kind = status->kind();
        if (kind == "regen") {
            text = printed("每 %lld 秒回复，%lld 秒共恢复 %lld 点生命", whole_seconds(status->tick_ms()), seconds,
                           static_cast<long long>(heal_amount));
        } else if (kind == "speed") {
            text = printed("移动速度 +%lld%%，持续 %lld 秒", percent, seconds);
        } else if (kind == "max_health") {
            text = printed("生命上限 +%lld%%，持续 %lld 秒\n不直接回血，到期仅截去超额", percent, seconds);
        } else if (kind == "defense") {
            text = printed("每次受击减伤 +%lld，持续 %lld 秒", static_cast<long long>(status->amount()), seconds);
        } else {
            // Every kind not named above lands here, so a new kind needs its own branch before
            // this one.
            text = printed("攻击伤害 +%lld%%，持续 %lld 秒", percent, seconds);
        }
        text += "\n同档刷新，高档替换\n低档不可覆盖";
    }
    return text + printed("\n使用时间 %.2f 秒", use_seconds);
}

}  // namespace game
