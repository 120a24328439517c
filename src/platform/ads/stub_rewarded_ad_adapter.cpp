/*
 * Answers both load and show by emitting `failed` inside the call itself, so the caller's request
 * state must be set beforehand; initializing and cancelling do nothing.
 */
#include "platform/ads/stub_rewarded_ad_adapter.h"

namespace game {

void StubRewardedAdAdapter::initialize(const engine::Json& /*options*/) {}

void StubRewardedAdAdapter::load_ad(const std::string& request_id, const std::string& /*placement_id*/,
                                    const std::string& /*ad_unit_id*/) {
    failed.emit(request_id, std::string(UNAVAILABLE));
}

void StubRewardedAdAdapter::show_ad(const std::string& request_id) { failed.emit(request_id, std::string(UNAVAILABLE)); }

void StubRewardedAdAdapter::cancel(const std::string& /*request_id*/) {}

}  // namespace game
