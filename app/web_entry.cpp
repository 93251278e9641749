// The page's entry: fonts from the page's file system, the virtual PC, the browser host, then the
// viewer's own main flow. The page passes its URL's choices as arguments:
//   zel [--adapter 1-4] [--ortho | --perspective] [MODEL]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/web/web_host.h"
#include "machine/cp437.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "viewer/main_flow.h"
#include "viewer/mode_byte.h"
#include "viewer/platform/pc.h"

namespace {

// Unpacked when the site is built, packed into zel.data.
constexpr const char* kTextFont = "/fonts/Uni2-VGA14.psf";
constexpr const char* kSmallFont = "/fonts/Uni2-VGA8.psf";

int run(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--adapter") == 0 && i + 1 < argc) {
      const int mode = std::atoi(argv[++i]);
      if (mode >= 1 && mode <= 4) zel::startup_mode = static_cast<int16_t>(mode);
    } else if (std::strcmp(argv[i], "--ortho") == 0) {
      zel::startup_projection = zel::kOrthogonalHotspot;
    } else if (std::strcmp(argv[i], "--perspective") == 0) {
      zel::startup_projection = zel::kPerspectiveHotspot;
    } else {
      args.push_back(argv[i]);
    }
  }

  std::string error;
  auto text = zel::machine::Font::load(kTextFont, error);
  auto small = text ? zel::machine::Font::load(kSmallFont, error) : std::nullopt;
  if (!text || !small) {
    std::fprintf(stderr, "zel: %s\n", error.c_str());
    return 1;
  }
  static const zel::machine::Fonts fonts{std::move(*text), std::move(*small)};
  static zel::machine::Machine machine(fonts);
  machine.stream_mirror = [](int fd, std::string_view line) {
    const std::string utf8 = zel::machine::cp437_to_utf8(line);
    std::fwrite(utf8.data(), 1, utf8.size(), fd == 2 ? stderr : stdout);
  };
  zel::attach_machine(&machine);

  auto host = zel::host::open_web_host(machine);
  machine.host = host.get();
  try {
    zel::main(static_cast<int>(args.size()), args.data());
  } catch (const zel::machine::ProgramExit& e) {
    zel::host::web_host_finish(machine, e.status);
    machine.host = nullptr;
    zel::attach_machine(nullptr);
    return e.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
