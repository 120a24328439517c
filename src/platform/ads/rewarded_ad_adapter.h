#pragma once

#include <string>

#include <sigc++/sigc++.h>

#include "engine/core/json_reader.h"

namespace game {

// What an advertising provider offers the rewarded-ad service. Every call and every report
// carries the request's ticket. A provider may report during the call that caused the report or
// at any later time; the service ignores reports for anything but its current request.
class RewardedAdAdapter {
public:
    virtual ~RewardedAdAdapter() = default;

    // Called once, when the provider is registered.
    virtual void initialize(const engine::Json& options) = 0;
    virtual void load_ad(const std::string& request_id, const std::string& placement_id,
                         const std::string& ad_unit_id) = 0;
    virtual void show_ad(const std::string& request_id) = 0;
    // The service has abandoned the request; a report it causes is ignored.
    virtual void cancel(const std::string& request_id) = 0;

    sigc::signal<void(const std::string& request_id)> loaded;
    sigc::signal<void(const std::string& request_id)> rewarded;
    sigc::signal<void(const std::string& request_id)> closed;
    // Loading or showing failed; the message is shown to the player.
    sigc::signal<void(const std::string& request_id, const std::string& message)> failed;
};

}  // namespace game
