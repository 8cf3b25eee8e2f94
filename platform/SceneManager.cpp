/*
 * Queues scene loads and carries them out in applyPending, while loadSceneNow bypasses the queue.
 * Both paths build the staged objects first and then hand them to switchTo, which removes the old
 * scene and makes the new one live. A plain request does both in one call; an async one spreads
 * them over two and reports through its shared AsyncLoad.
 */
#include "platform/SceneManager.h"

#include <cctype>

#include "platform/Engine.h"
#include "platform/SceneFile.h"

namespace sp {

std::string SceneManager::pathOf(const std::string& name) const {
    // Scene names come from scene data; keep them to plain names so they can't reach other paths.
    bool ok = !name.empty() && name.size() <= 64;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) ok = false;
    if (!ok) throw SceneError(directory_, "", "not a scene name: \"" + name + "\"");
    return directory_ + "/" + name + ".json";
}

void SceneManager::loadScene(const std::string& name) { queue_.push_back(Request{name, nullptr, {}, false}); }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene = name;
    queue_.push_back(Request{name, op, {}, false});
    return op;
}

void SceneManager::loadSceneNow(const std::string& name) {
    Request r{name, nullptr, {}, false};
    // Built before switchTo, so a throw here leaves the running scene untouched.
    r.staged = SceneFile::build(engine_, pathOf(name), name);
    switchTo(r, false);
}

void SceneManager::switchTo(Request& r, bool removeOldAtFrameEnd) {
    if (removeOldAtFrameEnd) {
        for (auto* root : engine_.roots())
            if (!root->persistent()) engine_.destroy(root);
    } else {
        engine_.destroySceneObjects();
    }
    active_ = r.name;
    // Left empty so that the next beginFrame records the new scene's start time.
    activeStart_.reset();
    if (history_.size() == kHistoryKept) history_.erase(history_.begin());
    history_.push_back(r.name);
    ++loadCount_;
    engine_.goLive(r.staged);
    r.staged.clear();
    if (r.async) {
        r.async->progress = 1.0f;
        r.async->isDone = true;
    }
}

void SceneManager::applyPending() {
    while (!queue_.empty()) {
        Request& r = queue_.front();
        if (!r.built) {
            try {
                r.staged = SceneFile::build(engine_, pathOf(r.name), r.name);
            } catch (...) {
                // Without this the broken request would stay at the front and throw again on the
                // next call.
                queue_.pop_front();
                throw;
            }
            r.built = true;
            if (r.async) {
                r.async->progress = 0.9f;
                return;  // goes live next frame
            }
        }
        Request done = std::move(r);
        queue_.pop_front();
        switchTo(done, done.async != nullptr);
        // With async A and then plain B queued, the first call builds A, the second switches to A
        // and the third loads B.
        if (done.async) return;  // one async switch per frame
    }
}

}  // namespace sp
