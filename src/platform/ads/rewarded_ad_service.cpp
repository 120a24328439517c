/*
 * Carries a rewarded ad from the player's tap to the session's grant as a small state machine.
 * `watch` obtains a ticket and asks the provider to load; the provider's signals then move the
 * stage from loading to showing to save_pending, while `tick` ends a request that takes too long.
 * The handlers share the ticket, the active provider, the stage and the remaining time, and these
 * change before outside code is called, because a provider may answer within the call.
 */
#include "platform/ads/rewarded_ad_service.h"

#include <cmath>
#include <utility>

#include "core/config/config_catalog.h"
#include "engine/core/numbers.h"
#include "features/session/game_session.h"

namespace game {

RewardedAdService::RewardedAdService() : engine::Node("RewardedAdService") {
    // The provider's time limits run in real frames, paused game or not.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

RewardedAdService::~RewardedAdService() = default;

bool RewardedAdService::register_provider(const std::string& id, std::unique_ptr<RewardedAdAdapter> adapter,
                                          const engine::Json& options) {
    if (!adapter || providers_.contains(id)) return false;
    // The plain pointer is taken before the move empties `adapter`; the map keeps the object
    // alive, and the handlers use the pointer to tell which provider reported.
    RewardedAdAdapter* from = adapter.get();
    providers_.emplace(id, std::move(adapter));
    // Tracked by this service, so a report after it is gone reaches nothing.
    from->loaded.connect(sigc::track_object([this, from](const std::string& request) { _on_loaded(from, request); }, *this));
    from->rewarded.connect(
        sigc::track_object([this, from](const std::string& request) { _on_rewarded(from, request); }, *this));
    from->closed.connect(sigc::track_object([this, from](const std::string& request) { _on_closed(from, request); }, *this));
    from->failed.connect(sigc::track_object(
        [this, from](const std::string& request, const std::string& message) { _on_failed(from, request, message); },
        *this));
    // The signals are connected first, so a report made during initialization already has a
    // receiver.
    from->initialize(options);
    return true;
}

RewardedAdAdapter* RewardedAdService::provider(std::string_view id) const {
    const auto found = providers_.find(id);
    return found == providers_.end() ? nullptr : found->second.get();
}

void RewardedAdService::watch(std::string_view placement_id, std::int64_t target_day) {
    // A request the session no longer holds is reported as stale; the player starts afresh.
    if (_forget_if_session_dropped()) return;
    // Checked before the busy test, since save_pending is not idle either and would otherwise be
    // answered as busy instead of retried.
    if (stage_ == Stage::save_pending) {
        _retry_reward();
        return;
    }
    if (stage_ != Stage::idle) {
        _report(BUSY);
        return;
    }
    const ConfigCatalog* catalog = session_ ? session_->catalog() : nullptr;
    if (!catalog) {
        _report(UNAVAILABLE);
        return;
    }
    const auto placement = catalog->get<RewardedAdDef>(placement_id);
    // `session_` is not null here, because the catalog was obtained through it.
    if (!placement || session_->ad_remaining(placement_id) <= 0) {
        _report(LIMIT_REACHED);
        return;
    }
    RewardedAdAdapter* adapter = provider(placement->provider_id());
    if (!adapter) {
        _report(UNAVAILABLE);
        return;
    }
    const std::string ticket = session_->begin_rewarded_ad(placement_id, target_day);
    if (ticket.empty()) {
        _report(session_->last_error());
        return;
    }
    // Ticket, provider and stage must be in place before `load_ad`; otherwise `_counts` would drop
    // an answer given inside that call.
    request_id_ = ticket;
    active_provider_ = adapter;
    stage_ = Stage::loading;
    remaining_ = LOAD_SECONDS;
    _report(LOADING);
    // The provider may answer inside this call; nothing below touches the request afterwards.
    adapter->load_ad(ticket, placement->id(), placement->ad_unit_id());
}

void RewardedAdService::tick(double delta) {
    if (_forget_if_session_dropped()) return;
    if (stage_ != Stage::loading && stage_ != Stage::showing) return;
    // A NaN step would turn `remaining_` into NaN, which compares false with the limit from then
    // on, so the request would no longer time out.
    if (!std::isfinite(delta) || delta <= 0.0) return;
    remaining_ -= delta;
    if (remaining_ <= engine::Numbers::TIME_EPSILON) _end_unrewarded(TIMED_OUT);
}

// Leaves out late reports of an earlier request and reports of a provider that is not the active
// one. In save_pending it is false too, so nothing the provider says then can cancel an earned
// reward.
bool RewardedAdService::_counts(const RewardedAdAdapter* from, const std::string& request_id) const {
    return (stage_ == Stage::loading || stage_ == Stage::showing) && from == active_provider_ &&
           !request_id_.empty() && request_id == request_id_;
}

void RewardedAdService::_on_loaded(RewardedAdAdapter* from, const std::string& request_id) {
    // A repeated loaded report finds the stage already at showing and is dropped, so `show_ad` is
    // not called again for the same request.
    if (stage_ != Stage::loading || !_counts(from, request_id)) return;
    stage_ = Stage::showing;
    remaining_ = SHOW_SECONDS;
    // Copied because a failure reported inside `show_ad` clears `request_id_`, and the provider
    // would be left holding a reference to an emptied string.
    const std::string ticket = request_id_;
    _report(WATCH_TO_END);
    from->show_ad(ticket);
}

void RewardedAdService::_on_rewarded(RewardedAdAdapter* from, const std::string& request_id) {
    if (stage_ != Stage::showing || !_counts(from, request_id)) return;
    // Leaving the showing stage before the session is asked means that the closed report following
    // a reward no longer counts and cannot undo it.
    stage_ = Stage::save_pending;
    remaining_ = 0.0;
    _retry_reward();
}

void RewardedAdService::_on_closed(RewardedAdAdapter* from, const std::string& request_id) {
    if (_counts(from, request_id)) _end_unrewarded(NOT_WATCHED);
}

void RewardedAdService::_on_failed(RewardedAdAdapter* from, const std::string& request_id, const std::string& message) {
    if (_counts(from, request_id)) _end_unrewarded(message);
}

void RewardedAdService::_retry_reward() {
    if (!session_) {
        _reset();
        _report(TICKET_STALE);
        return;
    }
    if (session_->complete_rewarded_ad(request_id_)) {
        _reset();
        _report(GRANTED);
        return;
    }
    const std::string message = session_->last_error();
    if (session_->ad_request_pending()) {
        // The save failed and the reward stays owed: the next watch retries it.
        _report(std::string(SAVE_FAILED) + message);
        return;
    }
    // The session ended the request (a refusal no retry can mend): nothing is owed any more.
    _reset();
    _report(message);
}

void RewardedAdService::_end_unrewarded(std::string_view message) {
    // Ticket and adapter are copied since `_reset` clears both members. The reset comes before the
    // adapter's `cancel`, so a closed or failed report made in response no longer matches and
    // cannot end the request twice.
    const std::string ticket = request_id_;
    RewardedAdAdapter* adapter = active_provider_;
    const std::string text(message);  // may refer to the provider's own report
    if (session_) session_->cancel_rewarded_ad(ticket);
    _reset();
    if (adapter) adapter->cancel(ticket);
    _report(text);
}

bool RewardedAdService::_forget_if_session_dropped() {
    if (stage_ == Stage::idle || (session_ && session_->ad_request_pending())) return false;
    // Here the provider has already reported the reward, so neither it nor the session is sent a
    // cancel.
    if (stage_ == Stage::save_pending) {
        _reset();
        _report(TICKET_STALE);
    } else {
        _end_unrewarded(TICKET_STALE);
    }
    return true;
}

void RewardedAdService::_reset() {
    request_id_.clear();
    active_provider_ = nullptr;
    stage_ = Stage::idle;
    remaining_ = 0.0;
}

void RewardedAdService::_report(std::string_view message) { updated.emit(std::string(message)); }

}  // namespace game
