#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/audio_info.h"
#include "core/config/resource_facts.h"
#include "core/config/resource_kind.h"

namespace engine {
class SceneDocument;
}

namespace game {

// Answers what the pack's checks ask of the package's resources: whether a loadable file is at a
// package path, what kind of resource it is, a scene's contents and an audio stream's format, loop
// flag and length. Invalid package paths never reach a file. Each answer comes from one read and
// decode of the file; within a Pass those are kept, so a load touches every file once, and
// outside one nothing is kept, so a reload sees edited files.
class ResourceInspector {
public:
    // Keeps what the inspector learns from its construction to its destruction. Passes nest.
    class Pass {
    public:
        explicit Pass(ResourceInspector& inspector);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        ResourceInspector& inspector_;
    };

    virtual ~ResourceInspector() = default;

    // A loadable file (a regular file within the size cap) is at the package path.
    bool exists(std::string_view path);
    // texture: a .png or .svg that decodes to a picture; scene: a *.scene.json that parses;
    // audio: a .ogg or .wav whose headers read; none otherwise (with last_error).
    ResourceKind kind(std::string_view path);
    // The parsed scene; false + last_error when it is missing or not a scene.
    bool scene(std::string_view path, engine::SceneDocument& out);
    // The audio stream's facts; false + last_error when it is missing or not a readable stream.
    bool audio_info(std::string_view path, AudioInfo& out);

    // Within a pass, inspects the paths before they are asked about, several at a time when the
    // inspector allows it. Invalid and already known paths are skipped; outside a pass it does
    // nothing.
    void prefetch(const std::vector<std::string>& paths);

    const std::string& last_error() const { return last_error_; }

    // "texture", "scene", "audio" or "none", for messages.
    static std::string_view kind_name(ResourceKind kind);

    static constexpr unsigned MAX_PREFETCH_THREADS = 8;

protected:
    // What is at a valid package path. Safe to call from several threads at once when
    // _concurrent() says so.
    virtual ResourceFacts _inspect(std::string_view path) const = 0;
    // Whether a loadable file is at a valid package path, without reading it.
    virtual bool _present(std::string_view path) const = 0;
    virtual bool _concurrent() const { return false; }
    // Drops what a pass knows of the path, after the resource behind it changed.
    void _forget(std::string_view path);

    bool _fail(std::string message) {
        last_error_ = std::move(message);
        return false;
    }

private:
    const ResourceFacts& _facts(std::string_view path);

    int passes_ = 0;
    std::map<std::string, ResourceFacts, std::less<>> known_;
    ResourceFacts fresh_;
    std::string last_error_;
};

}  // namespace game
