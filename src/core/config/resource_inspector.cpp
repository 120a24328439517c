/*
 * Answers questions about package files from facts that are gathered by _inspect and, while a Pass
 * lives, kept in known_. The kind, scene and audio queries go through _facts, which looks in
 * known_ first and otherwise inspects the path at once. prefetch fills known_ ahead of those
 * queries with a few threads, and the last Pass to end empties it. The inspector takes no lock, so
 * calls on one object need to come from one thread at a time.
 */
#include "core/config/resource_inspector.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

#include "engine/core/package_files.h"
#include "engine/core/scene_document.h"

namespace game {

namespace {

// An inspection that ran out of memory or hit a library fault answers "not there".
ResourceFacts inspect_safely(const std::function<ResourceFacts()>& inspect, std::string_view path) {
    // Also runs on prefetch's helper threads, where an exception that escaped would end the
    // program. The default facts leave exists false.
    try {
        return inspect();
    } catch (const std::exception& error) {
        ResourceFacts facts;
        facts.error = std::string(path) + ": " + error.what();
        return facts;
    }
}

}  // namespace

ResourceInspector::Pass::Pass(ResourceInspector& inspector) : inspector_(inspector) { ++inspector_.passes_; }

ResourceInspector::Pass::~Pass() {
    if (--inspector_.passes_ == 0) inspector_.known_.clear();
}

std::string_view ResourceInspector::kind_name(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::texture: return "texture";
        case ResourceKind::scene: return "scene";
        case ResourceKind::audio: return "audio";
        case ResourceKind::none: return "none";
    }
    return "none";
}

const ResourceFacts& ResourceInspector::_facts(std::string_view path) {
    if (!engine::PackageFiles::is_valid_path(path)) {
        fresh_ = ResourceFacts{};
        fresh_.error = "invalid package path " + std::string(path);
        return fresh_;
    }
    if (passes_ > 0) {
        const auto found = known_.find(path);
        if (found != known_.end()) return found->second;
        // Map nodes do not move, so the returned reference survives later insertions, until
        // _forget or the end of the outermost pass.
        return known_.emplace(std::string(path), inspect_safely([&] { return _inspect(path); }, path))
            .first->second;
    }
    // Outside a pass the next call overwrites this, so callers use the reference at once.
    fresh_ = inspect_safely([&] { return _inspect(path); }, path);
    return fresh_;
}

void ResourceInspector::_forget(std::string_view path) {
    const auto found = known_.find(path);
    if (found != known_.end()) known_.erase(found);
}

bool ResourceInspector::exists(std::string_view path) {
    if (!engine::PackageFiles::is_valid_path(path)) return false;
    // Prefers kept facts; otherwise asks _present, whose answer is not kept.
    const auto found = passes_ > 0 ? known_.find(path) : known_.end();
    return found != known_.end() ? found->second.exists : _present(path);
}

ResourceKind ResourceInspector::kind(std::string_view path) {
    const ResourceFacts& facts = _facts(path);
    if (facts.kind == ResourceKind::none) _fail(facts.error.empty() ? "not a resource " + std::string(path) : facts.error);
    return facts.kind;
}

bool ResourceInspector::scene(std::string_view path, engine::SceneDocument& out) {
    const ResourceFacts& facts = _facts(path);
    if (facts.kind != ResourceKind::scene) {
        return _fail(facts.error.empty() ? "not a scene " + std::string(path) : facts.error);
    }
    out = facts.scene;
    return true;
}

bool ResourceInspector::audio_info(std::string_view path, AudioInfo& out) {
    const ResourceFacts& facts = _facts(path);
    if (facts.kind != ResourceKind::audio) {
        return _fail(facts.error.empty() ? "not an audio stream " + std::string(path) : facts.error);
    }
    out = facts.audio;
    return true;
}

void ResourceInspector::prefetch(const std::vector<std::string>& paths) {
    if (passes_ == 0) return;
    std::vector<std::string> todo;
    std::set<std::string_view> queued;
    for (const std::string& path : paths) {
        if (!engine::PackageFiles::is_valid_path(path) || known_.contains(path) || !queued.insert(path).second) continue;
        todo.push_back(path);
    }
    // Sized in full up front: threads write to separate elements, so no lock is needed.
    std::vector<ResourceFacts> found(todo.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands an index to one thread only; a slow file holds up just the
        // thread that took it.
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            found[i] = inspect_safely([&] { return _inspect(todo[i]); }, todo[i]);
        }
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // Counts the calling thread: with 16 hardware threads and 20 paths, min(16, 8, 20) = 8 gives 7
    // helpers.
    const std::size_t helpers =
        _concurrent() ? std::min<std::size_t>({hardware, MAX_PREFETCH_THREADS, todo.size()}) : 1;
    {
        // Leaving this scope joins the threads, so `found` is complete before it is moved into
        // known_.
        std::vector<std::jthread> pool;
        try {
            for (std::size_t i = 1; i < helpers; ++i) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running and this one share the rest.
        }
        work();
    }
    for (std::size_t i = 0; i < todo.size(); ++i) known_.emplace(std::move(todo[i]), std::move(found[i]));
}

}  // namespace game
