// Usage: datagen OUTPUT_DIR
// Writes every archive, "CDROM.INI" and the cut-scenes. The output is the same
// bytes on every run and machine: nothing here reads the clock or the host.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/datagen/datagen.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    fs::path out = argv[1];
    DataSet ds;
    for (const char* name : {"ENGINE.BPA", "IBFILES.BPA", "MENU.BPA", "MUSICS.BPA", "TR0.BPA", "TR1.BPA", "TR2.BPA",
                             "TR3.BPA", "TR4.BPA", "TR5.BPA", "TR6.BPA", "TR7.BPA", "TR8.BPA", "TR9.BPA"})
      ds.archives[name];
    gen_engine(ds);
    gen_menu(ds);
    gen_slides(ds);
    gen_music(ds);
    gen_tracks(ds);
    gen_animations(ds);

    fs::create_directories(out / ds.anim_dir);
    for (const auto& [name, writer] : ds.archives) write_file(out / name, writer.image());
    std::string ini = ds.anim_dir + "\n";
    write_file(out / "CDROM.INI", Bytes(ini.begin(), ini.end()));
    for (const auto& [name, data] : ds.animations) write_file(out / ds.anim_dir / name, data);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
