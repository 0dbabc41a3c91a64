/*
 * Keeps the state of one file choice at a time and draws it anew each frame. Open resets that
 * state and lists the start folder; Display then draws the panes and turns clicks and keys into
 * calls of SetFolder, SetFilter, Confirm and Cancel. Folder and filter changes go through Refresh,
 * which rebuilds entries_ from disk, so the listing is read on navigation and not per frame.
 * Confirm and Cancel only set finished_ and ok_; the caller learns of the end from Display, reads
 * the result and calls Close.
 */
#include "sim/sim_file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <imgui.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr float kPreferredWidth = 720.0f;
constexpr float kPreferredHeight = 440.0f;
constexpr float kWindowMargin = 8.0f; // around the dialog when it opens, and at its largest
constexpr float kFilterWidth = 160.0f;

std::string Lower(std::string text)
{
    for (char &c : text) {
        // The cast to unsigned char is needed: tolower is undefined for the negative values a
        // plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<std::string> SplitFilters(const std::string &filters)
{
    std::vector<std::string> out;
    size_t start = 0;
    // With ".vqz,.srl" the first pass finds the comma at 4 and takes ".vqz", the second starts at
    // 5 and takes the rest. Empty items from doubled or trailing commas are dropped; an empty
    // filter list later means that every file passes.
    while (start <= filters.size()) {
        size_t comma = filters.find(',', start);
        std::string item = filters.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) {
            out.push_back(Lower(item));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

// An absolute, normalised folder path without a trailing slash.
std::string Normalise(const fs::path &path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    std::string text = absolute.string();
    // Normalising "/a/." gives "/a/", and parent_path of that is "/a" again, so going up would
    // appear to do nothing. The size test keeps the root "/".
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Paths pasted from a file manager may come quoted or as a file URL.
std::string CleanTypedPath(std::string text)
{
    // Trimming comes before the quote test so that blanks around the quotes don't hide them;
    // blanks inside the quotes survive.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) {
        first++;
    }
    text.erase(0, first);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    if (text.rfind("file://", 0) == 0) {
        text.erase(0, 7);
    }
    // Only the tilde is replaced, so "~/x" keeps its slash after the home folder. Without HOME the
    // text stays as typed.
    if (text.rfind("~/", 0) == 0 || text == "~") {
        if (const char *home = std::getenv("HOME")) {
            text = std::string(home) + text.substr(1);
        }
    }
    return text;
}

} // namespace

void SimFileDialog::Open(const std::string &key, const std::string &title, const std::string &filters,
    const SimFileDialogConfig &config)
{
    open_ = true;
    finished_ = false;
    ok_ = false;
    focusPathField_ = true;
    key_ = key;
    title_ = title;
    // The filters and the choice must be set before SetFolder below, since its Refresh already
    // tests names against them.
    filters_ = SplitFilters(filters);
    filter_ = 0;
    config_ = config;
    result_.clear();
    pathField_[0] = 0;
    startFolder_ = Normalise(config.startFolder);
    SetFolder(startFolder_);
}

void SimFileDialog::Close()
{
    // ok_ and result_ are left standing, so they can still be read after closing; the next Open
    // clears them.
    open_ = false;
    finished_ = false;
}

void SimFileDialog::SetFolder(const std::string &folder)
{
    folder_ = Normalise(folder);
    // The selection is an index into entries_, which is about to be rebuilt for another folder.
    selected_ = -1;
    Refresh();
}

void SimFileDialog::SetPathField(const std::string &text)
{
    std::snprintf(pathField_, sizeof pathField_, "%s", text.c_str());
}

void SimFileDialog::SetFilter(int index)
{
    // 0 stands for all the filters together and i for filters_[i - 1], so the size itself is a
    // valid index.
    filter_ = std::clamp(index, 0, static_cast<int>(filters_.size()));
    Refresh();
}

bool SimFileDialog::Passes(const std::string &name) const
{
    if (filters_.empty()) {
        return true;
    }
    std::string lower = Lower(name);
    for (size_t i = 0; i < filters_.size(); i++) {
        // With ".vqz,.srl" and filter_ 2 only i = 1 is active, so "A.SRL" passes and "a.vqz" does
        // not. With filter_ 0 either ending will do.
        bool active = filter_ == 0 || filter_ == static_cast<int>(i) + 1;
        if (active && lower.size() >= filters_[i].size()
            && lower.compare(lower.size() - filters_[i].size(), std::string::npos, filters_[i]) == 0) {
            return true;
        }
    }
    return false;
}

void SimFileDialog::Refresh()
{
    entries_.clear();
    // Also drops the message of an earlier failed Confirm once the player navigates on.
    error_.clear();
    std::error_code ec;
    fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        error_ = "Cannot read the folder: " + ec.message();
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        std::string name = it->path().filename().string();
        std::error_code kindError;
        // Errors on a single entry go to their own code: the entry counts as neither folder nor
        // file and is left out, while the listing goes on.
        if (it->is_directory(kindError)) {
            entries_.push_back({ name, true });
        } else if (it->is_regular_file(kindError) && Passes(name)) {
            entries_.push_back({ name, false });
        }
    }
    // The iterator gives no particular order. Folders come first, then names without regard to
    // case: folder "saves" stands before file "Alpha.srl".
    std::sort(entries_.begin(), entries_.end(), [](const Entry &a, const Entry &b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        return Lower(a.name) < Lower(b.name);
    });
}

bool SimFileDialog::Confirm()
{
    std::string typed = CleanTypedPath(pathField_);
    // Typed text wins over the selection. This serves a folder picked with a single click, which
    // leaves the path field alone: with the field empty, OK enters that folder.
    if (typed.empty() && selected_ >= 0 && selected_ < static_cast<int>(entries_.size())) {
        typed = entries_[static_cast<size_t>(selected_)].name;
    }
    if (typed.empty()) {
        error_ = "Type a path or pick a file";
        return false;
    }
    fs::path path(typed);
    // Relative names belong to the folder on show, not to the working directory of the process.
    if (path.is_relative()) {
        path = fs::path(folder_) / path;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetFolder(path.string());
        // The text has been used up; left in place, it would be looked up again inside the new
        // folder. The true returned here means the input was accepted, not that the dialog ended:
        // finished_ stays false.
        pathField_[0] = 0;
        return true;
    }
    // Whatever exists and is no folder is accepted below, even if the filter hides it from the
    // listing.
    if (!fs::exists(path, ec)) {
        error_ = "No such file or folder: " + typed;
        return false;
    }
    result_ = path.lexically_normal().string();
    ok_ = true;
    finished_ = true;
    return true;
}

void SimFileDialog::Cancel()
{
    ok_ = false;
    finished_ = true;
}

bool SimFileDialog::Display(const std::string &key, int windowFlags, float minWidth, float minHeight,
    float maxWidth, float maxHeight)
{
    // Another key gets false and draws nothing, so callers with different keys can each poll the
    // same dialog.
    if (!open_ || key != key_) {
        return false;
    }
    // Once ended, the dialog is no longer drawn but goes on answering true until Close or a new
    // Open.
    if (finished_) {
        return true;
    }
    // Whole inside the host window in every layout and size, even one
    // smaller than the minimum asked for, and opaque over the debug window.
    const ImVec2 area = ImGui::GetIO().DisplaySize;
    // In a host window 256 wide the room is 240, so a minimum of 400 yields to 240. Taking the
    // minimum against the largest size keeps the two constraints in order; the floor of 1 keeps
    // them positive.
    const ImVec2 room(std::max(area.x - 2 * kWindowMargin, 1.0f), std::max(area.y - 2 * kWindowMargin, 1.0f));
    const ImVec2 largest(std::min(maxWidth, room.x), std::min(maxHeight, room.y));
    const ImVec2 smallest(std::min(minWidth, largest.x), std::min(minHeight, largest.y));
    ImGui::SetNextWindowSizeConstraints(smallest, largest);
    ImGui::SetNextWindowSize(ImVec2(kPreferredWidth, kPreferredHeight), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(kWindowMargin, kWindowMargin), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(1.0f);
    bool keepOpen = true;
    // ImGui shows only what precedes "##" but identifies the window by the whole string, so
    // dialogs with one title and different keys keep their own place and size.
    std::string windowTitle = title_ + "##" + key_;
    if (ImGui::Begin(windowTitle.c_str(), &keepOpen, windowFlags)) {
        // Moved, or left behind by a smaller host window: back inside.
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        const ImVec2 inside(std::clamp(position.x, 0.0f, std::max(area.x - size.x, 0.0f)),
            std::clamp(position.y, 0.0f, std::max(area.y - size.y, 0.0f)));
        if (inside.x != position.x || inside.y != position.y) {
            ImGui::SetWindowPos(inside);
        }
        // Hidden with the debug UI and shown again: typing goes on where it was.
        if (ImGui::IsWindowAppearing()) {
            focusPathField_ = true;
        }
        DrawContents();
    }
    // End has to be called even when Begin returned false for a collapsed window.
    ImGui::End();
    if (!keepOpen) {
        Cancel();
    }
    return finished_;
}

void SimFileDialog::DrawContents()
{
    if (ImGui::Button("Up")) {
        SetFolder(fs::path(folder_).parent_path().string());
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(folder_.c_str());

    DrawPlaces();
    ImGui::SameLine();
    DrawListing();

    ImGui::TextUnformatted("Path:");
    ImGui::SameLine();
    // A negative width makes the field stop that far short of the right edge, which leaves room
    // for the filter choice.
    ImGui::SetNextItemWidth(-(FilterWidth() + ImGui::GetStyle().ItemSpacing.x));
    if (focusPathField_) {
        // Focus goes to the next widget submitted, so nothing may come between this and the
        // InputText. The flag is dropped at once, or the field would take the focus back each
        // frame.
        ImGui::SetKeyboardFocusHere();
        focusPathField_ = false;
    }
    if (ImGui::InputText("##path", pathField_, sizeof pathField_, ImGuiInputTextFlags_EnterReturnsTrue)) {
        Confirm();
        // Enter ends the editing, so the field asks for focus again, to type on after entering a
        // folder or a failed path.
        focusPathField_ = true;
    }
    ImGui::SameLine();
    DrawFilterChoice();

    if (!error_.empty()) {
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", error_.c_str());
    }
    if (ImGui::Button("OK")) {
        Confirm();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        Cancel();
    }
    // Escape counts only while the dialog or one of its panes has the focus; the false ignores key
    // repeat.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)
        && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        Cancel();
    }
}

// The filter choice beside the path field leaves the field most of a
// narrow dialog.
float SimFileDialog::FilterWidth() const
{
    float contentWidth = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
    // A content width of 400 gives 140; from about 457 on the full 160 is used.
    return std::min(kFilterWidth, contentWidth * 0.35f);
}

// The path row, the error line and the buttons below the two panes.
float SimFileDialog::FooterHeight() const
{
    // Two rows are the path row and the buttons. Both panes end this far above the bottom, so they
    // shrink by a line while an error is shown.
    return ImGui::GetFrameHeightWithSpacing() * 2 + (error_.empty() ? 0 : ImGui::GetTextLineHeightWithSpacing());
}

void SimFileDialog::DrawPlaces()
{
    // A narrow dialog keeps half its width for the listing.
    float width = std::min(config_.sidePaneWidth, ImGui::GetContentRegionAvail().x * 0.5f);
    ImGui::BeginChild("##places", ImVec2(width, -FooterHeight()), true);
    // A pointer, not a string: GCC 12 at -O3 takes assigning "/" to a string
    // for an overlapping copy (-Wrestrict).
    const char *go = nullptr;
    if (ImGui::Selectable("Working directory")) {
        go = startFolder_.c_str();
    }
    if (const char *home = std::getenv("HOME"); home != nullptr && ImGui::Selectable("Home")) {
        go = home;
    }
    if (ImGui::Selectable("/")) {
        go = "/";
    }
    ImGui::EndChild();
    // HOME may be set but empty, which would otherwise normalise to the working directory.
    if (go != nullptr && *go != '\0') {
        SetFolder(go);
    }
}

void SimFileDialog::DrawListing()
{
    ImGui::BeginChild("##listing", ImVec2(0, -FooterHeight()), true);
    std::string enter;
    bool confirm = false;
    // The flag lets the row answer the second press of a double click too; a single click here
    // does nothing.
    if (ImGui::Selectable("[Dir] ..", false, ImGuiSelectableFlags_AllowDoubleClick) && ImGui::IsMouseDoubleClicked(0)) {
        enter = fs::path(folder_).parent_path().string();
    }
    for (size_t i = 0; i < entries_.size(); i++) {
        const Entry &entry = entries_[i];
        std::string label = (entry.isFolder ? "[Dir] " : "      ") + entry.name;
        bool isSelected = selected_ == static_cast<int>(i);
        if (!ImGui::Selectable(label.c_str(), isSelected, ImGuiSelectableFlags_AllowDoubleClick)) {
            continue;
        }
        selected_ = static_cast<int>(i);
        if (!entry.isFolder) {
            // Confirm reads the path field first, so this is what makes OK, or the double click
            // below, choose the clicked file.
            SetPathField(entry.name);
        }
        if (ImGui::IsMouseDoubleClicked(0)) {
            if (entry.isFolder) {
                enter = (fs::path(folder_) / entry.name).string();
            } else {
                confirm = true;
            }
        }
    }
    ImGui::EndChild();
    // Acted on only after the loop and EndChild: SetFolder rebuilds entries_, which the loop walks
    // and its entry reference points into.
    if (!enter.empty()) {
        SetFolder(enter);
    } else if (confirm) {
        Confirm();
    }
}

void SimFileDialog::DrawFilterChoice()
{
    auto label = [this](int index) {
        if (index == 0) {
            std::string all;
            for (const std::string &filter : filters_) {
                all += (all.empty() ? "" : ",") + filter;
            }
            return all.empty() ? std::string("All files") : all;
        }
        return filters_[static_cast<size_t>(index - 1)];
    };
    ImGui::SetNextItemWidth(FilterWidth());
    if (ImGui::BeginCombo("##filter", label(filter_).c_str())) {
        // One more row than there are filters: ".vqz,.srl" gives the joined list, then ".vqz",
        // then ".srl".
        for (int i = 0; i <= static_cast<int>(filters_.size()); i++) {
            if (ImGui::Selectable(label(i).c_str(), filter_ == i)) {
                SetFilter(i);
            }
        }
        ImGui::EndCombo();
    }
}
