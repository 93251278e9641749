// The viewer's run: the command-line name, then the options screen and a view in turn until EXIT.
#include "viewer/main_flow.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/error.h"
#include "viewer/loader.h"
#include "viewer/options_screen.h"
#include "viewer/platform/console.h"
#include "viewer/platform/dos.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/mouse.h"
#include "viewer/platform/stdio.h"
#include "viewer/platform/watch.h"
#include "viewer/viewing_loop.h"

namespace zel {

bool watch_model_file = false;
bool show_at_start = false;

namespace {

// The record: its capacity and its length, then at most kRecordNameLength characters and a NUL.
// A longer name, typed or given, the file layer keeps whole behind the text the record holds.
static_assert(kRecordNameLength + 3 == kFnameSize);

// The command-line name as the record's code-page-437 text; one too long for it, or with
// characters code page 437 lacks, is remembered whole by the file layer behind the text it gets.
void take_name(char* fname, const char* name) {
  const std::string text = record_text_of(name);
  std::memcpy(fname + 2, text.c_str(), text.size() + 1);
  fname[1] = static_cast<char>(text.size());
}

// Polls the options screen until SHOW; EXIT ends the program.
void choose(int16_t* options, Hotspot* hotspots, char* fname) {
  for (;;) {
    const int16_t h = getoption(hotspots, options);
    if (h == kShowHotspot) return;
    if (h == kFileHotspot) {
      getfname(options, hotspots, fname);
    } else if (h == kExitHotspot) {
      mouse_hide();
      clrscr();
      zel::exit(0);
    }
  }
}

}  // namespace

void main(int argc, char** argv) {
  char fname[kFnameSize] = {};
  int16_t options[kOptionGroups] = {};
  Hotspot hotspots[kHotspots] = {};

  fname[0] = static_cast<char>(kRecordNameLength);
  fname[1] = 0;
  if (argc > 1) take_name(fname, argv[1]);
  initoptions(options);

  bool show_now = show_at_start;
  for (;;) {
    int16_t buttons = 0;
    if (mouse_reset(buttons) == 0) error("MOUSE NOT FOUND");
    button = static_cast<uint16_t>(buttons);

    if (show_now) {
      show_now = false;
    } else {
      opening(options, hotspots, fname);
      mouse_show();
      choose(options, hotspots, fname);
      options[hotspots[kShowHotspot].group] = 0;
      mouse_hide();
    }

    if (fname[1] == 0) {
      clrscr();
      zel::puts("Data file name needed. Press any key...");
      getch();
      continue;
    }

    const int16_t persp = options[2] == 5 ? 1 : 0;
    const int16_t mode = options[1];
    set_mode(mode);
    // Looked for before the file is read, so that no write after the read goes unseen.
    watched_model = watch_model_file ? fname + 2 : nullptr;
    if (watched_model != nullptr) watch_file(watched_model);
    if (loadfile(fname, hotspots, persp) != 0) {
      fname[1] = 0;
      continue;
    }
    drawing_page = 0;
    initgraphics(mode);
    view(mode, persp);
  }
}

}  // namespace zel
