#pragma once

#include <string>
#include <string_view>

#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class PlayerDef;

// The page "slime_detail": one slime (the shell's `shop_player_id`) with its portrait, base life,
// basic attack and active skill, and what can be done with it: deploy it when owned, unlock it for
// coins through the confirm window when it has an offer. Stateless.
class SlimeDetailPage {
public:
    SlimeDetailPage() = delete;

    static constexpr std::string_view TITLE = "史莱姆详情";
    static constexpr std::string_view NOT_OBTAINABLE = "暂未开放获取";

    // What a skill block says: its name and its text.
    struct SkillText {
        std::string name;
        std::string text;
    };

    // The page builder for PageKind::SLIME_DETAIL.
    static void build(GameShell& app, engine::Control& page, PageKind kind);
    static void _slime_detail(GameShell& app, engine::Control& page);

    // The blocks' texts, chosen by skill id: %d is the amount of the skill's effect, %s its
    // cooldown in seconds.
    static SkillText _attack_text(const GameShell& app, std::string_view skill_id);
    static SkillText _skill_text(const GameShell& app, std::string_view skill_id);

private:
    static void _action(GameShell& app, engine::Control& page, const PlayerDef& player);
};

}  // namespace game
