#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <sigc++/sigc++.h>

#include "engine/core/json_reader.h"
#include "engine/core/node.h"
#include "platform/ads/rewarded_ad_adapter.h"

namespace game {

class GameSession;

// Runs one rewarded-ad request at a time: a ticket from the session, the provider's load and
// show, then the session's grant against the ticket. Every step is reported through `updated`.
// A reward that was earned waits in `save_pending` until the session has saved it; whenever the
// session holds no open request the service is idle, so it never blocks a raid or a claim.
//
// Time runs through `tick` (the node's frame callback), so a test drives the time limits.
class RewardedAdService : public engine::Node {
public:
    enum class Stage { idle, loading, showing, save_pending };

    static constexpr double LOAD_SECONDS = 30.0;
    static constexpr double SHOW_SECONDS = 300.0;

    static constexpr std::string_view BUSY = "广告正在加载或播放，请稍候";
    static constexpr std::string_view LIMIT_REACHED = "今日观看次数已用完";
    static constexpr std::string_view UNAVAILABLE = "广告暂不可用，请稍后再试";
    static constexpr std::string_view LOADING = "广告加载中…";
    static constexpr std::string_view WATCH_TO_END = "完整观看后领取奖励";
    static constexpr std::string_view NOT_WATCHED = "未完成观看，本次不扣次数";
    static constexpr std::string_view TIMED_OUT = "广告响应超时，请稍后重试";
    static constexpr std::string_view GRANTED = "广告奖励已到账";
    static constexpr std::string_view SAVE_FAILED = "奖励保存失败，请点击重试领取：";
    static constexpr std::string_view TICKET_STALE = "广告奖励凭据已失效";

    RewardedAdService();
    ~RewardedAdService() override;

    // A status text after every step.
    sigc::signal<void(const std::string& message)> updated;

    // The session issues, completes and cancels tickets; it must outlive the service's use of it.
    void set_session(GameSession* session) { session_ = session; }
    GameSession* session() const { return session_; }

    // Keeps the adapter under `id` and initializes it; false (the adapter is dropped) when the id
    // is taken or the adapter is null.
    bool register_provider(const std::string& id, std::unique_ptr<RewardedAdAdapter> adapter,
                           const engine::Json& options = engine::Json::object());
    RewardedAdAdapter* provider(std::string_view id) const;

    // Starts a request for the placement, or retries saving an earned reward. `target_day` is the
    // sign-in day a make-up placement makes up (1-based), 0 for gems.
    void watch(std::string_view placement_id, std::int64_t target_day = 0);

    // The frame step: counts down the loading and showing time limits.
    void tick(double delta);

    Stage stage() const { return stage_; }
    // Seconds left before the current stage times out; 0 when it has no time limit.
    double remaining() const { return remaining_; }
    const std::string& request_id() const { return request_id_; }
    RewardedAdAdapter* active_provider() const { return active_provider_; }

    std::string_view get_class_name() const override { return "RewardedAdService"; }

protected:
    void _process(double delta) override { tick(delta); }

private:
    // Provider reports, tagged with the adapter that sent them.
    void _on_loaded(RewardedAdAdapter* from, const std::string& request_id);
    void _on_rewarded(RewardedAdAdapter* from, const std::string& request_id);
    void _on_closed(RewardedAdAdapter* from, const std::string& request_id);
    void _on_failed(RewardedAdAdapter* from, const std::string& request_id, const std::string& message);
    // The report belongs to the running request and arrives while it loads or shows.
    bool _counts(const RewardedAdAdapter* from, const std::string& request_id) const;

    // Asks the session to grant and save the earned reward.
    void _retry_reward();
    // Cancels the ticket and forgets the request before the provider hears of it.
    void _end_unrewarded(std::string_view message);
    // Forgets a request the session no longer holds; true when there was one.
    bool _forget_if_session_dropped();
    void _reset();
    void _report(std::string_view message);

    GameSession* session_ = nullptr;
    std::map<std::string, std::unique_ptr<RewardedAdAdapter>, std::less<>> providers_;
    RewardedAdAdapter* active_provider_ = nullptr;
    std::string request_id_;
    Stage stage_ = Stage::idle;
    double remaining_ = 0.0;
};

}  // namespace game
