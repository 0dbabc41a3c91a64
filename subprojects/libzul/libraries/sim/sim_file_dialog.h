#pragma once
// A small file chooser drawn with Dear ImGui: a folder listing with
// navigation, a side pane of places, a filter list, a path field to type or
// paste into, OK and Cancel. Opened under a key, drawn once per frame inside
// an ImGui frame, then asked how it ended and closed.
#include <string>
#include <vector>

struct SimFileDialogConfig {
    std::string startFolder = ".";
    int selectableCount = 1; // one file is chosen at a time
    float sidePaneWidth = 250.0f;
};

class SimFileDialog {
public:
    struct Entry {
        std::string name;
        bool isFolder;
    };

    // filters: comma-separated extensions (".vqz,.srl"). The filter choice
    // offers the whole list first, then each extension alone.
    void Open(const std::string &key, const std::string &title, const std::string &filters,
        const SimFileDialogConfig &config = {});
    // Draws the dialog when it is open under key; true on the frame it
    // ended, with OK or cancelled. The dialog stays whole inside the host
    // window (the sizes given yield to it) and is drawn opaque.
    bool Display(const std::string &key, int windowFlags, float minWidth, float minHeight, float maxWidth,
        float maxHeight);
    bool IsOpened() const { return open_; }
    bool IsOk() const { return ok_; }
    // The chosen file, folder and name joined.
    std::string GetFilePathName() const { return result_; }
    void Close();

    // What the player's input does, also callable without drawing.
    void SetFolder(const std::string &folder);
    void SetPathField(const std::string &text);
    void SetFilter(int index);
    // Enter in the path field, or OK: a folder is entered, a file ends the
    // dialog with OK. False (with an error shown) when it names neither.
    bool Confirm();
    void Cancel();

    const std::string &folder() const { return folder_; }
    const std::vector<Entry> &entries() const { return entries_; }
    const std::string &error() const { return error_; }

private:
    void Refresh();
    bool Passes(const std::string &name) const;
    void DrawContents();
    void DrawPlaces();
    void DrawListing();
    void DrawFilterChoice();
    float FilterWidth() const;
    float FooterHeight() const;

    bool open_ = false;
    bool finished_ = false;
    bool ok_ = false;
    bool focusPathField_ = false;
    std::string key_;
    std::string title_;
    std::vector<std::string> filters_;
    int filter_ = 0;
    SimFileDialogConfig config_;
    std::string startFolder_;
    std::string folder_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    std::string error_;
    std::string result_;
    char pathField_[4096] = {};
};
