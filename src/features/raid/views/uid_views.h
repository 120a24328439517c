#pragma once

#include <set>
#include <string>
#include <string_view>

namespace game {

// What every set of views kept by record uid shares: the node name of a record's view and the
// forgetting of views whose record is gone.
class UidViews {
public:
    // `prefix` + `uid`; node names cannot hold '/', which becomes '_'.
    static std::string node_name(std::string_view prefix, std::string_view uid) {
        std::string name = std::string(prefix) + std::string(uid);
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        return name;
    }

    // Forgets the views (a map from uid to node handle) whose uid is not among `present`, handing
    // each to `gone` first.
    template <class Views, class Gone>
    static void forget_missing(Views& views, const std::set<std::string, std::less<>>& present, Gone gone) {
        for (auto it = views.begin(); it != views.end();) {
            if (present.count(it->first) != 0) {
                ++it;
                continue;
            }
            gone(it->second.get());
            it = views.erase(it);
        }
    }
};

}  // namespace game
