// The real `stackshop` binary on SDL's offscreen driver (software GL, no display needed):
// screenshots of the development store scene, the player walking under a scripted stick, and
// the refusals that must exit 2 without touching anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>
#include <stb_image.h>

#include "app/desktop/SceneCamera.h"
#include "app/desktop/SettingsPanel.h"
#include "app/desktop/ScenePreview.h"
#include "app/desktop/UiLayout.h"
#include "app/desktop/Viewport.h"
#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePrefs.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;
using namespace sp;
using namespace sp::desktop;

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr const char* kScene = "DesktopStore";

struct GameRun {
    int code = -1;
    std::string output;  // stdout and stderr
};

std::string quote(const std::string& s) {
    std::string q(1, '\'');
    for (char c : s) {
        if (c == '\'') q.append("'\\''");
        else q.push_back(c);
    }
    q.push_back('\'');
    return q;
}

// `devices` sets (or, with env's -u, unsets) what the game finds for video and sound.
GameRun runGame(const fs::path& dir, const std::vector<std::string>& args,
                const std::string& devices = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy") {
    const fs::path log = dir / "output.txt";
    std::ostringstream cmd;
    // Under the sanitizers, the GL driver leaks at exit from a library it has already unloaded,
    // so those leaks can't even be suppressed by name: leak checks stay with the in-process tests.
    cmd << "env " << devices << " ASAN_OPTIONS=detect_leaks=0 HOME=" << quote(dir.string())
        << " XDG_DATA_HOME= " << quote(STACKSHOP_EXE);
    for (const auto& a : args) cmd << ' ' << quote(a);
    cmd << " > " << quote(log.string()) << " 2>&1";
    GameRun r;
    const int status = std::system(cmd.str().c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const { return &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]; }
    bool load(const fs::path& p) {
        int n = 0;
        unsigned char* data = stbi_load(p.string().c_str(), &w, &h, &n, 4);
        if (!data) return false;
        px.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
        stbi_image_free(data);
        return true;
    }
};

// The player's shirt, however it is lit: clearly red.
bool shirtRed(const unsigned char* p) { return p[0] > 90 && p[0] > 2.2 * p[1] && p[0] > 2.2 * p[2]; }

double luminanceStddev(const Image& img, glm::ivec2 lo, glm::ivec2 hi) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = std::max(lo.y, 0); y < std::min(hi.y, img.h); ++y)
        for (int x = std::max(lo.x, 0); x < std::min(hi.x, img.w); ++x) {
            const unsigned char* p = img.at(x, y);
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += l;
            sq += l * l;
            ++n;
        }
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

// The fixture scene loaded in this process, to know where things project without golden images.
struct SceneView {
    Engine engine;
    Viewport viewport{{float(kWidth), float(kHeight)}, {kWidth, kHeight}};
    SceneCamera camera;
    SceneView() {
        game::registerComponents(engine.registry());
        engine.scenes().setDirectory(STACKSHOP_FIXTURES);
        engine.scenes().loadSceneNow(kScene);
        camera = SceneCamera::fromEngine(engine, viewport);
    }
    glm::vec2 project(glm::vec3 p) const { return camera.project(p, viewport).value_or(glm::vec2(-1)); }
    GameObject* player() const { return engine.findByName("Player"); }
};

class DesktopRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("stackshop-desktop-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Both runs tap the start button; the second then holds the stick towards the camera
        // for one second.
        const std::string tap = "0.2 tap BtnTapToStart\n";
        std::ofstream(dir_ / "still.txt") << tap;
        std::ofstream(dir_ / "walk.txt") << tap << "0.3 stick 0 -1\n1.3 stick 0 0\n";
        still_ = shoot("still", 100);
        walked_ = shoot("walk", 100);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static GameRun shoot(const std::string& name, int frames) {
        return runGame(dir_, {"--levels", STACKSHOP_FIXTURES, "--scene", kScene, "--save",
                              (dir_ / (name + ".sqlite")).string(), "--size",
                              std::to_string(kWidth) + "x" + std::to_string(kHeight), "--script",
                              (dir_ / (name + ".txt")).string(), "--screenshot", (dir_ / (name + ".png")).string(),
                              "--frames", std::to_string(frames)});
    }
    static Image image(const std::string& name) {
        Image img;
        EXPECT_TRUE(img.load(dir_ / (name + ".png"))) << name;
        return img;
    }
    // Centroid of the shirt-red pixels inside a box.
    static std::optional<glm::vec2> redCentroid(const Image& img, glm::vec2 lo, glm::vec2 hi, int* count = nullptr) {
        glm::dvec2 sum(0);
        int n = 0;
        for (int y = std::max(int(lo.y), 0); y < std::min(int(hi.y), img.h); ++y)
            for (int x = std::max(int(lo.x), 0); x < std::min(int(hi.x), img.w); ++x)
                if (shirtRed(img.at(x, y))) {
                    sum += glm::dvec2(x, y);
                    ++n;
                }
        if (count) *count = n;
        if (n < 20) return std::nullopt;
        return glm::vec2(sum / double(n));
    }

    static inline fs::path dir_;
    static inline GameRun still_, walked_;
};

}  // namespace

TEST_F(DesktopRun, FirstScreenShowsTheStoreAndItsStartText) {
    ASSERT_EQ(still_.code, 0) << still_.output;
    const Image img = image("still");
    ASSERT_EQ(img.w, kWidth);
    ASSERT_EQ(img.h, kHeight);
    EXPECT_GT(luminanceStddev(img, {0, 0}, {img.w, img.h}), 20.0) << "the picture is nearly flat";

    // The start text's own rect, from the layout the game uses: white glyphs on the floor.
    SceneView view;
    const UiLayout layout = UiLayout::build(view.engine, view.viewport, view.camera);
    const UiElement* startText = view.engine.findByName("TxtTapToStart")->getComponent<UiText>();
    const UiLayout::Placed* placed = nullptr;
    for (const auto& p : layout.elements())
        if (p.element == startText) placed = &p;
    ASSERT_TRUE(placed);
    EXPECT_GT(luminanceStddev(img, glm::ivec2(placed->min), glm::ivec2(placed->max)), 25.0)
        << "nothing written where the start text goes";
}

TEST_F(DesktopRun, PlayerShowsInItsShirtColourWhereItProjects) {
    ASSERT_EQ(still_.code, 0) << still_.output;
    const Image img = image("still");
    SceneView view;
    const glm::vec3 feet = view.player()->position();
    const glm::vec2 chest = view.project(feet + glm::vec3(0, 1.0f, 0));
    int red = 0, seen = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx, ++seen) red += shirtRed(img.at(int(chest.x) + dx, int(chest.y) + dy));
    EXPECT_GT(red, seen / 2) << "at " << chest.x << "," << chest.y;
}

TEST_F(DesktopRun, PlayerWalksOnScreenUnderTheScriptedStick) {
    ASSERT_EQ(still_.code, 0) << still_.output;
    ASSERT_EQ(walked_.code, 0) << walked_.output;
    SceneView view;
    const glm::vec3 from = view.player()->position();
    const glm::vec3 to = from + glm::vec3(0, 0, -ScenePreview::kWalkSpeed * 1.0f);
    const glm::vec2 a = view.project(from + glm::vec3(0, 1.0f, 0)), b = view.project(to + glm::vec3(0, 1.0f, 0));
    // Look only along the walk, so nothing else red in the store counts.
    const glm::vec2 lo = glm::min(a, b) - glm::vec2(60), hi = glm::max(a, b) + glm::vec2(60);

    const auto before = redCentroid(image("still"), lo, hi);
    const auto after = redCentroid(image("walk"), lo, hi);
    ASSERT_TRUE(before && after);
    EXPECT_LT(glm::distance(*before, a), 40.0f);
    EXPECT_GT(glm::distance(*after, *before), 60.0f) << "the player did not move";
    EXPECT_LT(glm::distance(*after, b), glm::distance(*after, a)) << "the player went the wrong way";
}

TEST_F(DesktopRun, AScriptedQuitEndsOrderlyWithADumpAndTheLastPicture) {
    const fs::path dump = dir_ / "state.json", shot = dir_ / "early.png", save = dir_ / "early.sqlite";
    std::ofstream(dir_ / "early.txt") << "0.1 dump " << dump.string() << "\n0.2 quit\n";
    const GameRun r = runGame(dir_, {"--levels", STACKSHOP_FIXTURES, "--scene", kScene, "--save", save.string(),
                                     "--script", (dir_ / "early.txt").string(), "--screenshot", shot.string(),
                                     "--frames", "500"});
    EXPECT_EQ(r.code, 0) << r.output;
    Image img;
    EXPECT_TRUE(img.load(shot)) << "the quit came before frame 500, but a picture is still due";
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("\"TxtTapToStart\""), std::string::npos) << "the dump should hold the scene tree";
    std::ifstream db(save, std::ios::binary);
    char magic[16] = {};
    db.read(magic, 16);
    EXPECT_EQ(std::string(magic, 15), "SQLite format 3");
}

TEST_F(DesktopRun, BadCommandLinesAndBrokenScenesExitTwoNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const std::string save = (dir_ / "bad-args.sqlite").string();
    const Case cases[] = {
        {{"--size", "huge"}, "--size"},
        {{"--bogus"}, "--bogus"},
        {{"--screenshot", "x.png"}, "--frames"},
        {{"--script", (dir_ / "missing.txt").string()}, "missing.txt"},
        {{"--save", save, "--levels", STACKSHOP_FIXTURES, "--scene", "NoSuchScene", "--frames", "1"}, "NoSuchScene"},
    };
    for (const Case& c : cases) {
        const GameRun r = runGame(dir_, c.args);
        EXPECT_EQ(r.code, 2) << c.args[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

TEST_F(DesktopRun, ASaveThatIsNotADatabaseIsRefusedAndLeftAlone) {
    const fs::path save = dir_ / "notes.sqlite";
    const std::string text = "shopping list: milk, eggs\n";
    std::ofstream(save) << text;
    const GameRun r = runGame(dir_, {"--save", save.string(), "--levels", STACKSHOP_FIXTURES, "--scene", kScene, "--frames", "1"});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(save.string()), std::string::npos) << r.output;
    std::ifstream in(save);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), text);
}

// A save that takes no writes: said at once on stderr and on the screen (a red strip under the
// money row), the game plays on, and the exit code says the save failed.
TEST_F(DesktopRun, ASaveThatCannotBeWrittenShowsOnTheScreen) {
    const fs::path save = dir_ / "poisoned.sqlite", shot = dir_ / "poisoned.png";
    SqlitePrefs::open(save.string()).reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER poison BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk says no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const GameRun r = runGame(dir_, {"--save", save.string(), "--frames", "90", "--screenshot", shot.string()});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("stackshop: the save could not be written"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("disk says no"), std::string::npos) << r.output;
    Image img;
    ASSERT_TRUE(img.load(shot));
    const unsigned char* p = img.at(30, 126);  // left of the words
    EXPECT_TRUE(p[0] > 110 && p[1] < 70 && p[2] < 70) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

// No display: the game says so and names the headless runner instead of running unseen off
// screen, which is what SDL falls back to on its own.
TEST_F(DesktopRun, NoDisplayPointsToTheHeadlessRunner) {
    const struct {
        const char* what;
        const char* devices;
    } cases[] = {
        {"no DISPLAY, no WAYLAND_DISPLAY, no driver asked for",
         "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy"},
        {"a DISPLAY with no server behind it", "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 SDL_AUDIODRIVER=dummy"},
        {"a driver asked for that doesn't exist", "SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun r = runGame(dir_, {"--save", (dir_ / "nodisplay.sqlite").string(), "--frames", "1"}, c.devices);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find("no display available"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("stackshop-sim"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "nodisplay.sqlite"));  // nothing was created
    }
}

// No sound card (ALSA asked for a card that isn't there): one line says the sound is off, none
// of the sound library's own complaints, and the game runs.
TEST_F(DesktopRun, NoSoundCardIsOneLine) {
    const GameRun r = runGame(dir_, {"--save", (dir_ / "silent.sqlite").string(), "--levels", STACKSHOP_FIXTURES, "--scene",
                                     kScene, "--frames", "2"},
                              "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CARD=stackshop-no-such-card");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("stackshop: sound is off: no audio device"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    std::istringstream lines(r.output);
    int count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(count, 2) << "the sound line and the frame rate only:\n" << r.output;
}

TEST_F(DesktopRun, HelpListsEveryOptionWithItsDefault) {
    const GameRun r = runGame(dir_, {"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* words : {"--save PATH", "save.sqlite", "--levels DIR", "--size WxH", "(default 540x960)", "--frames N",
                              "--screenshot FILE", "--script FILE", "--scene NAME", "BtnSettings", "--help"})
        EXPECT_NE(r.output.find(words), std::string::npos) << words << " in\n" << r.output;
}

// The settings panel answers a script as it answers the player: the gear opens it, its buttons
// have names, and while it is open it covers the game. The sound choice lands in the save; a
// confirmed reset wipes the progress. A panel button tapped with the panel closed is a name no
// object has: the run ends there, orderly, with exit 2.
TEST_F(DesktopRun, AScriptDrivesTheSettingsPanel) {
    const fs::path save = dir_ / "settings.sqlite";
    {
        auto store = SqlitePrefs::open(save.string());
        store->setInt("CurrencyInt", 500);
        ASSERT_TRUE(store->flush());
    }
    // A fixed run, so game time doesn't depend on how fast the machine draws.
    std::ofstream(dir_ / "settings.txt") << "0.5 tap BtnSettings\n0.6 tap BtnSound\n0.7 tap BtnResetProgress\n"
                                            "0.8 tap BtnTapToStart\n0.9 tap BtnConfirmReset\n1.0 tap BtnSettings\n"
                                            "1.1 tap BtnCloseSettings\n1.2 tap BtnSound\n1.3 quit\n";
    const GameRun r =
        runGame(dir_, {"--save", save.string(), "--script", (dir_ / "settings.txt").string(), "--frames", "100"});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("settings.txt:4: the settings panel is open and shows no \"BtnTapToStart\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("settings.txt:8: tap: no object is named \"BtnSound\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("settings.txt:6"), std::string::npos) << "the gear works after the reset:\n" << r.output;
    auto store = SqlitePrefs::open(save.string());
    EXPECT_EQ(store->getInt(SettingsPanel::kSoundKey, -1), 0) << "sound switched off, and kept through the reset";
    EXPECT_NE(store->getInt("CurrencyInt"), 500) << "progress reset";
}

TEST_F(DesktopRun, AScriptCommandAfterAFixedRunsLastFrameIsRefused) {
    std::ofstream(dir_ / "late.txt") << "0.1 tap BtnTapToStart\n2 quit\n";
    const GameRun r = runGame(dir_, {"--save", (dir_ / "late.sqlite").string(), "--script", (dir_ / "late.txt").string(),
                                     "--frames", "60"});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("late.txt:2: at 2 s this command comes after the run ends (--frames 60)"), std::string::npos)
        << r.output;
}
