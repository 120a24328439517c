#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Every refusal the game session reports, as the player reads it, in one table.
class SessionMessages {
public:
    // Core and commit.
    static constexpr const char* NO_ECONOMY_RULE = "缺少经济规则配置";
    static constexpr const char* NO_PROFILE_DEFAULT = "缺少档案默认配置";
    static constexpr const char* BESTIARY_INVALID = "图鉴数据无效，未保存";
    static constexpr const char* PROFILE_INVALID = "档案数据无效，未保存";
    // A grant that would push the waiting items past what a list may hold.
    static constexpr const char* PENDING_FULL = "待领取物品过多，请先领取";

    // Roster, stats and the growth tree.
    static constexpr const char* CANNOT_SELECT_PLAYER = "当前无法选择这只史莱姆";
    static constexpr const char* CANNOT_UPGRADE = "当前不能升级";
    static constexpr const char* NODE_UNLOCKED = "已解锁该节点";
    static constexpr const char* PREREQUISITE_LOCKED = "尚未满足前置条件";
    static constexpr const char* GROWTH_SHORT = "成长点不足";

    // The stash, the loadout and equipment, in the camp and in the raid.
    static constexpr const char* CANNOT_SORT_STASH = "对局中不能整理仓库";
    static constexpr const char* CANNOT_LOCK = "当前不能修改物品锁定";
    static constexpr const char* CANNOT_CHANGE_LOADOUT = "当前不能修改携带清单";
    static constexpr const char* LOADOUT_SHORT = "仓库数量不足，已装备物品会自动携带";
    static constexpr const char* LOADOUT_OVER_BAG = "超出局内背包容量";
    static constexpr const char* NOT_EQUIPPABLE = "此物品不可装备";
    static constexpr const char* PROFESSION_ONLY = "仅%s可装备此武器";
    static constexpr const char* NOTHING_TO_EQUIP = "没有可装备的库存，请先从携带清单移除一件";

    // Shop, sales and the gem exchange.
    static constexpr const char* SELL_RESERVED = "可出售数量不足，装备和战备预留物品已保留";
    static constexpr const char* NOT_SELLABLE = "此物品不可出售";
    static constexpr const char* COUNT_SHORT = "数量不足";
    static constexpr const char* RARITY_SALE_STALE = "可出售物品已变化，请重新选择品质";
    static constexpr const char* STASH_SHORT = "仓库数量不足";
    static constexpr const char* OFFER_UNAVAILABLE = "当前商品不可购买";
    static constexpr const char* PLAYER_ONCE = "角色只能购买一次";
    static constexpr const char* PLAYER_OWNED = "已拥有这只史莱姆";
    static constexpr const char* QUANTITY_TOO_LARGE = "购买数量过大";
    static constexpr const char* COINS_SHORT = "金币不足";
    static constexpr const char* STASH_FULL = "仓库空间不足，请先整理";
    static constexpr const char* CANNOT_EXCHANGE = "当前不能兑换";
    static constexpr const char* GEMS_SHORT = "钻石不足";
    // Balances stay within what a profile keeps exactly (the profile check refuses more).
    static constexpr const char* COIN_CEILING = "金币已达保存上限";
    static constexpr const char* GEM_CEILING = "钻石已达保存上限";
    static constexpr const char* STONE_CEILING = "兑换石已达保存上限";

    // Settings, the departure map and the floor records.
    static constexpr const char* UNKNOWN_SETTING = "未知设置";
    static constexpr const char* MAP_UNAVAILABLE = "地图不可用";
    static constexpr const char* MAP_LOCKED_IN_RAID = "对局中不能更换出发地图";
    static constexpr const char* TOWER_FLOOR_INVALID = "无效的到达层数";
    static constexpr const char* RIFT_FLOOR_INVALID = "裂隙试炼层数无效";

    // Summons.
    static constexpr const char* CANNOT_SUMMON = "当前无法召唤";
    static constexpr const char* SUMMON_COINS_SHORT = "金币不足，召唤需要 %d 金币";
    static constexpr const char* SUMMON_REWARDS_INVALID = "召唤奖励配置无效";
    static constexpr const char* SUMMON_REWARD_UNKNOWN = "未知的召唤奖励";
    static constexpr const char* CANNOT_REDEEM = "当前无法兑换";
    static constexpr const char* STONES_SHORT = "兑换石不足";

    // Bestiary.
    static constexpr const char* BESTIARY_CLAIM_IN_RAID = "请在大厅领取图鉴奖励";
    static constexpr const char* BESTIARY_REWARD_MISSING = "图鉴奖励不存在";
    static constexpr const char* BESTIARY_REWARD_CLAIMED = "该阶段奖励已经领取";
    static constexpr const char* BESTIARY_KILLS_SHORT = "击杀数量尚未达标";

    // Collection room.
    static constexpr const char* DISPLAY_IN_RAID = "请在大厅陈列收藏品";
    static constexpr const char* WITHDRAW_IN_RAID = "请在大厅取回收藏品";
    static constexpr const char* COLLECTION_CLAIM_IN_RAID = "请在大厅领取收藏收益";
    static constexpr const char* COLLECTIBLE_MISSING = "收藏品不存在";
    static constexpr const char* COLLECTION_INVALID = "收藏室数据无效";
    static constexpr const char* DISPLAYED_ONCE = "每种收藏品只能陈列一件";
    static constexpr const char* NOTHING_TO_DISPLAY = "仓库中没有可陈列的收藏品，战备预留已保留";
    static constexpr const char* COLLECTIBLE_SHORT = "收藏品库存不足";
    static constexpr const char* NOT_DISPLAYED = "该收藏品尚未陈列";
    static constexpr const char* INCOME_BELOW_ONE = "收益尚不足1金币";

    // Seven-day sign-in and rewarded ads.
    static constexpr const char* SIGN_IN_IN_RAID = "请在大厅签到";
    static constexpr const char* AD_PENDING = "请先完成当前广告或奖励领取";
    static constexpr const char* SIGN_IN_BLOCKED = "设备日期早于签到记录，请检查时间";
    // The clock names a day no saved date can hold (before 1970 or after 9999).
    static constexpr const char* CLOCK_OUT_OF_RANGE = "设备日期无效，请检查时间";
    static constexpr const char* SIGNED_IN_TODAY = "今日已领取";
    static constexpr const char* SIGN_IN_REWARD_MISSING = "签到奖励配置不存在";
    static constexpr const char* MAKEUP_NOT_ALLOWED = "只能补签本轮已经错过的日期";
    static constexpr const char* MAKEUP_CYCLE_MISMATCH = "补签周期记录异常";
    static constexpr const char* MAKEUP_ALREADY_CLAIMED = "此日期已经签到";
    static constexpr const char* AD_LIMIT_REACHED = "今日观看次数已用完";
    static constexpr const char* AD_UNAVAILABLE = "广告暂不可用，请稍后再试";
    static constexpr const char* AD_TICKET_STALE = "广告奖励凭据已失效";
    static constexpr const char* AD_ALREADY_GRANTED = "此广告奖励已领取";

    // Raid bookkeeping and settlement.
    static constexpr const char* NOT_SETTLED = "当前对局尚未结算";
    static constexpr const char* PENDING_LOOT_WAITS = "请先腾出仓库并领取待领取物品";
    static constexpr const char* NO_MAP = "地图配置不存在";
    static constexpr const char* WRONG_WEAPON = "请先更换符合出战职业的武器";
    static constexpr const char* FEE_SHORT = "金币不足，本次远征需要 %d 金币";
    static constexpr const char* CARRY_OVER_BAG = "携带物品超出背包容量";
    static constexpr const char* LOADOUT_MISMATCH = "战备清单与库存不一致";
    static constexpr const char* CANNOT_CANCEL = "只能取消尚未开始的对局";
    static constexpr const char* BAG_FULL = "背包已满";
    static constexpr const char* CANNOT_DISCARD = "当前不能丢弃";
    static constexpr const char* DISCARD_SHORT = "数量不足或物品正在装备中";
    static constexpr const char* ITEM_IN_USE = "物品正在使用中";
    static constexpr const char* ALREADY_SETTLED = "该对局已经结算";
    static constexpr const char* CLAIM_IN_CAMP = "请在大厅领取";
    static constexpr const char* NO_STASH_ROOM = "仓库没有足够空位";

    // The raid bag and potions.
    static constexpr const char* CANNOT_SORT_BAG = "当前不能整理背包";
    static constexpr const char* CANNOT_CHANGE_GEAR = "当前无法换装";
    static constexpr const char* SAME_GEAR = "已穿戴同款装备";
    static constexpr const char* GEAR_NOT_IN_BAG = "背包中没有这件装备";
    // The swap would leave the bag with more stacks than its slots.
    static constexpr const char* NO_ROOM_FOR_SWAP = "背包已满，无法换下当前装备";
    static constexpr const char* CANNOT_USE = "当前无法使用物品";
    static constexpr const char* NOT_USABLE = "该物品不可使用或数量不足";
    static constexpr const char* LIFE_FULL = "生命已满";
    static constexpr const char* HIGHER_TIER_ACTIVE = "已有更高档同类药剂生效";
    static constexpr const char* BUSY = "物品使用中或冷却中";
    static constexpr const char* CANNOT_PICK_POTION = "当前无法选择药水";
    static constexpr const char* POTION_GONE = "背包中已没有这款药水";
    static constexpr const char* NO_QUICK_POTION = "请先选择快捷药水";

    // The pattern with its first "%s" or "%d" replaced by the value.
    static std::string filled(std::string_view pattern, std::string_view value);
    static std::string filled(std::string_view pattern, std::int64_t value);
};

}  // namespace game
