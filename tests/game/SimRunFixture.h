// Runs the headless runner as a player would: a temporary folder per test for scripts, saves,
// dumps and levels, and the runner's exit code, output and errors.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace sp::game::testing {

class SimRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sim-e2e-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    /// The bytes of `file` (empty when it can't be read).
    static std::string fileText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    /// The bytes of the file `name` here.
    std::string text(const std::string& name) const { return fileText(dir / name); }
    nlohmann::json read(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    /// A levels folder ("levels" here) with the game's first and loader scenes and `store` as
    /// the level they load.
    std::string levelsWith(const std::string& store) const {
        std::filesystem::create_directories(dir / "levels");
        for (const char* f : {"Main.json", "LoadScene.json"})
            std::filesystem::copy_file(std::filesystem::path(STACKSHOP_SOURCE_DIR) / "levels" / f, dir / "levels" / f,
                                       std::filesystem::copy_options::overwrite_existing);
        write("levels/Store.json", store);
        return path("levels");
    }
    /// levelsWith one of the test levels in tests/game/levels (`file` is its name there).
    std::string levelsWithTestLevel(const std::string& file) const {
        return levelsWith(fileText(std::filesystem::path(STACKSHOP_SOURCE_DIR) / "tests" / "game" / "levels" / file));
    }
    /// Plays `script` (written to script.txt) on the levels folder and the save ("save.sqlite")
    /// here; returns the runner's exit code.
    int play(const std::string& script) const {
        write("script.txt", script);
        return run("--levels " + path("levels") + " --save " + path("save.sqlite") + " --script " + path("script.txt"));
    }
    /// Runs the runner; returns its exit code (128 + signal when killed), its stderr and stdout.
    int run(const std::string& args, std::string* err = nullptr, std::string* out = nullptr) const {
        const std::string errFile = path("stderr.txt"), outFile = path("stdout.txt");
        const int status = std::system((kSim + " " + args + " >" + outFile + " 2>" + errFile).c_str());
        if (err) *err = fileText(errFile);
        if (out) *out = fileText(outFile);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        if (WIFEXITED(status) && WEXITSTATUS(status) > 128) return WEXITSTATUS(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// The first component of `type` on the object named `name`, anywhere in the dump's tree.
    static nlohmann::json component(const nlohmann::json& dump, const std::string& name, const std::string& type) {
        std::function<nlohmann::json(const nlohmann::json&)> find = [&](const nlohmann::json& o) -> nlohmann::json {
            if (o["name"] == name)
                for (const nlohmann::json& c : o["components"])
                    if (c["type"] == type) return c;
            for (const nlohmann::json& ch : o["children"])
                if (nlohmann::json f = find(ch); !f.is_null()) return f;
            return nlohmann::json();
        };
        for (const nlohmann::json& root : dump["objects"])
            if (nlohmann::json f = find(root); !f.is_null()) return f;
        ADD_FAILURE() << "no " << type << " on " << name;
        return nlohmann::json::object();
    }

    inline static const std::string kSim = std::string(STACKSHOP_BINARY_DIR) + "/app/sim/stackshop-sim";
    std::filesystem::path dir;
};

}  // namespace sp::game::testing
