#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sp {

class Engine;
class GameObject;

/// Progress of a scene load that runs over frames.
struct AsyncLoad {
    float progress = 0;   ///< 0 to 1
    bool isDone = false;  ///< the new scene is live
    std::string scene;
};

/// Loads scenes by name in one-scene mode: the new scene replaces every loaded object except the
/// persistent ones. Scene "Name" is the file `<directory>/Name.json`.
///
/// - loadScene(name): the switch happens at the end of the frame (step 9, docs/architecture.md).
///   The file is read and checked before anything is removed: a broken file (SceneError) leaves
///   the running scene as it was, and the error comes out of Engine::step.
/// - loadSceneAsync(name): the file is read and checked at the end of the frame (progress 0.9),
///   and the scene goes live at the end of the next one (isDone, progress 1); the old scene's
///   objects are removed at the end of the frame after that, so a routine of the old scene
///   still sees the load done.
/// - loadSceneNow(name): switches at once (boot and tests).
/// Requests are handled in the order they were made.
class SceneManager {
public:
    explicit SceneManager(Engine& e) : engine_(e) {}

    void setDirectory(std::string dir) { directory_ = std::move(dir); }
    const std::string& directory() const { return directory_; }
    /// The file of scene `name`; throws SceneError for names that are not plain scene names.
    std::string pathOf(const std::string& name) const;

    void loadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    void loadSceneNow(const std::string& name);

    /// The scene loaded last.
    const std::string& activeScene() const { return active_; }
    /// The scenes loaded last, oldest first: the kHistoryKept most recent (for reports; a game
    /// that reloads its level for hours keeps no more).
    const std::vector<std::string>& history() const { return history_; }
    /// How many scene loads took effect so far.
    std::uint64_t loadCount() const { return loadCount_; }
    static constexpr std::size_t kHistoryKept = 32;
    /// Game time of the active scene's first frame: the first frame that began after it went
    /// live (noted at step 1, before anything else of that frame). Empty until then.
    std::optional<double> activeSceneStartTime() const { return activeStart_; }
    bool hasPending() const { return !queue_.empty(); }

    /// Step 9 of the frame.
    void applyPending();
    /// Step 1 of the frame, as it begins at game time `frameTime`.
    void beginFrame(double frameTime) {
        if (!activeStart_ && !active_.empty()) activeStart_ = frameTime;
    }

private:
    struct Request {
        std::string name;
        std::shared_ptr<AsyncLoad> async;  // null for a plain load
        std::vector<GameObject*> staged;
        bool built = false;
    };
    void switchTo(Request& r, bool removeOldAtFrameEnd);

    Engine& engine_;
    std::string directory_ = "levels";
    std::string active_;
    std::vector<std::string> history_;
    std::uint64_t loadCount_ = 0;
    std::optional<double> activeStart_;
    std::deque<Request> queue_;
};

}  // namespace sp
