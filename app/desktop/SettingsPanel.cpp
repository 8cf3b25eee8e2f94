/*
 * Runs the settings dialog on two flags: whether it is open and whether it is asking to confirm a
 * reset. Clicks in draw() and direct calls to press() change them through the same code, and
 * press() accepts just the buttons that buttons() lists at that moment. The reset itself is left
 * to the caller, who learns of it from the Result; soundOn is switched in place.
 */
#include "app/desktop/SettingsPanel.h"

#include <algorithm>

#include <imgui.h>

#include "app/desktop/Viewport.h"

namespace sp::desktop {

// Drops a pending question, so the dialog opens on its first page.
void SettingsPanel::open() {
    open_ = true;
    confirming_ = false;
}

void SettingsPanel::close() {
    open_ = false;
    confirming_ = false;
}

std::vector<std::string> SettingsPanel::buttons() const {
    if (!open_) return {};
    if (confirming_) return {kSound, kConfirmReset, kKeepPlaying, kClose};
    return {kSound, kResetProgress, kClose};
}

std::optional<SettingsPanel::Result> SettingsPanel::press(std::string_view button, bool& soundOn) {
    const auto shown = buttons();
    // A button that is not on show gives nullopt, so a reset can't be confirmed without first
    // pressing kResetProgress.
    if (std::find(shown.begin(), shown.end(), button) == shown.end()) return std::nullopt;
    Result r;
    if (button == kSound) {
        soundOn = !soundOn;
        r.soundChanged = true;
    } else if (button == kResetProgress) {
        confirming_ = true;
    } else if (button == kConfirmReset) {
        r.resetConfirmed = true;
        close();
    } else if (button == kKeepPlaying) {
        confirming_ = false;
    } else if (button == kClose) {
        close();
    }
    return r;
}

SettingsPanel::Result SettingsPanel::draw(const Viewport& viewport, bool& soundOn) {
    Result r;
    if (!open_) return r;
    const float s = std::max(viewport.uiScale(), 0.5f);
    const glm::vec2 win = viewport.windowSize();

    // Dim the game behind the panel; the panel takes every click while it is open.
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, {win.x, win.y}, IM_COL32(10, 12, 30, 110));

    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22.0f * s, 18.0f * s));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f * s, 8.0f * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10.0f * s, 12.0f * s));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(250, 248, 242, 250));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(40, 44, 60, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(82, 196, 100, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(98, 212, 116, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(64, 170, 84, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(225, 228, 236, 255));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, IM_COL32(40, 150, 70, 255));

    const float width = 360.0f * s;
    // A height of 0 fits the window to its contents, which grow when the question appears.
    ImGui::SetNextWindowSize(ImVec2(width, 0));
    // The pivot of 0.5 puts the window's middle at this point: (400, 252) in an 800 by 600 window.
    ImGui::SetNextWindowPos(ImVec2(win.x * 0.5f, win.y * 0.42f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("Settings", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(1.4f * s);
    ImGui::TextUnformatted("Settings");
    ImGui::SetWindowFontScale(s);
    ImGui::Separator();

    // The checkbox shows the value; a click goes through press() like a script's tap.
    bool shown = soundOn;
    // Dereferencing is fine because kSound is listed whenever the panel is open. ImGui flips just
    // the local copy; press() flips the real value.
    if (ImGui::Checkbox("Sound", &shown)) r = *press(kSound, soundOn);
    ImGui::Separator();

    const float full = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    if (!confirming_) {
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(226, 120, 80, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(238, 136, 96, 255));
        // The question shows from the next frame on, as this frame has already taken this branch.
        if (ImGui::Button("Reset progress", ImVec2(full, 0))) press(kResetProgress, soundOn);
        ImGui::PopStyleColor(2);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(40, 44, 60, 255));
        ImGui::TextWrapped("Start again from nothing? Money, stations and staff are lost for good.");
        ImGui::PopStyleColor();
        // At scale 1 the 360 wide window less 22 padding on each side leaves 316: two buttons of
        // 153 and a gap of 10.
        const float half = (full - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(214, 70, 70, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(230, 88, 88, 255));
        // kConfirmReset is listed in this branch, so the result exists. Copying the one field
        // keeps a soundChanged set above.
        if (ImGui::Button("Reset", ImVec2(half, 0))) r.resetConfirmed = press(kConfirmReset, soundOn)->resetConfirmed;
        ImGui::PopStyleColor(2);
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(130, 136, 156, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(146, 152, 172, 255));
        if (ImGui::Button("Keep playing", ImVec2(half, 0))) press(kKeepPlaying, soundOn);
        ImGui::PopStyleColor(2);
    }
    // Closing changes only the flags; the rest still runs, so ImGui's begin, end, push and pop
    // calls stay balanced.
    if (ImGui::Button("Close", ImVec2(full, 0))) press(kClose, soundOn);
    ImGui::PopStyleColor();

    ImGui::End();
    // These counts must match the seven colours and five style variables pushed before the window
    // began.
    ImGui::PopStyleColor(7);
    ImGui::PopStyleVar(5);
    return r;
}

}  // namespace sp::desktop
