// rcgen SCRIPT OUT.cpp [DEPFILE]: compiles a module's resource script into a source file that
// registers the resources with the platform when the module loads.
//
// Script lines (blank lines and lines starting with '#' are ignored; paths are relative to the
// script's folder unless absolute):
//   string ID "text"                       text with \" \\ \n \t escapes, stored as UTF-8
//   bitmap ID file PATH                    a BMP or PNG file
//   bitmap ID checker W H RRGGBB RRGGBB    a W x H checkerboard, first colour at the top left
//   icon ID file PATH...                   PNG or ICO files whose images make one icon
//   pictures TABLE FOLDER                  a table of pictures made from the PNG files of FOLDER:
//                                          each row is "ID icon NAME" (an icon of NAME.png) or
//                                          "ID bitmap-on RRGGBB NAME" (a 24-bit bitmap of the
//                                          picture laid on that colour); '#' starts a comment
//   version file|product A.B.C.D           numeric versions
//   version-type app|dll
//   version-string NAME "text"             CompanyName, FileDescription, ...
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Resource {
  unsigned type;
  unsigned id;
  std::vector<uint8_t> data;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

std::vector<uint8_t> read_file(const fs::path& path, const std::string& where) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(where, "cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(x & 0xff);
  v.push_back((x >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xffff);
  put16(v, x >> 16);
}

// Decodes a PNG file into 8-bit RGBA rows.
bool decode_png(const std::vector<uint8_t>& file, uint32_t& w, uint32_t& h, std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  w = image.width;
  h = image.height;
  return true;
}

// A bottom-up 24-bit BMP of the picture laid on a solid colour (its transparent parts become
// that colour, which an image list can then take as the mask colour).
std::vector<uint8_t> bitmap_on(const std::vector<uint8_t>& png, uint32_t colour, const std::string& where) {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!decode_png(png, w, h, rgba)) fail(where, "not a PNG file");
  const uint32_t row = (w * 3 + 3) & ~3u;
  std::vector<uint8_t> v{'B', 'M'};
  put32(v, 54 + row * h);
  put32(v, 0);
  put32(v, 54);
  put32(v, 40);
  put32(v, w);
  put32(v, h);
  put16(v, 1);
  put16(v, 24);
  for (int i = 0; i < 6; ++i) put32(v, 0);
  const int back[3] = {int(colour >> 16) & 0xff, int(colour >> 8) & 0xff, int(colour) & 0xff};
  for (uint32_t y = h; y-- > 0;) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(y * w + x) * 4];
      const int a = p[3];
      uint8_t rgb[3];
      for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((p[c] * a + back[c] * (255 - a) + 127) / 255);
      v.push_back(rgb[2]);
      v.push_back(rgb[1]);
      v.push_back(rgb[0]);
    }
    for (uint32_t pad = w * 3; pad < row; ++pad) v.push_back(0);
  }
  return v;
}

std::string parse_quoted(std::istream& in, const std::string& where) {
  in >> std::ws;
  if (in.get() != '"') fail(where, "expected a quoted text");
  std::string out;
  for (int c; (c = in.get()) != EOF;) {
    if (c == '"') return out;
    if (c == '\\') {
      int e = in.get();
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: fail(where, "unknown escape");
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  fail(where, "unterminated text");
}

std::vector<uint8_t> checker_bmp(int w, int h, uint32_t c1, uint32_t c2) {
  const int row = (w * 3 + 3) & ~3;
  std::vector<uint8_t> v;
  v.push_back('B');
  v.push_back('M');
  put32(v, 54 + row * h);
  put32(v, 0);
  put32(v, 54);
  put32(v, 40);
  put32(v, w);
  put32(v, h);  // bottom-up
  put16(v, 1);
  put16(v, 24);
  put32(v, 0);
  put32(v, row * h);
  put32(v, 2835);
  put32(v, 2835);
  put32(v, 0);
  put32(v, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = ((x + y) % 2 == 0) ? c1 : c2;
      v.push_back(c & 0xff);  // blue
      v.push_back((c >> 8) & 0xff);
      v.push_back((c >> 16) & 0xff);
    }
    for (int pad = w * 3; pad < row; ++pad) v.push_back(0);
  }
  return v;
}

bool png_size(const std::vector<uint8_t>& png, uint32_t& w, uint32_t& h) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (png.size() < 24 || !std::equal(sig, sig + 8, png.begin())) return false;
  w = (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
  h = (png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23];
  return true;
}

// One image of an icon: its directory fields and its bytes (a PNG stream or a DIB).
struct IconImage {
  uint8_t width, height, colours;
  uint16_t planes, bit_count;
  std::vector<uint8_t> bytes;
};

uint16_t get16(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | (v[at + 1] << 8)); }
uint32_t get32(const std::vector<uint8_t>& v, size_t at) { return get16(v, at) | (uint32_t(get16(v, at + 2)) << 16); }

// The images of one source file: a PNG is one image, an ICO file gives each of its own.
void add_icon_images(const std::vector<uint8_t>& file, std::vector<IconImage>& images, const std::string& where) {
  uint32_t w, h;
  if (png_size(file, w, h)) {
    images.push_back({uint8_t(w >= 256 ? 0 : w), uint8_t(h >= 256 ? 0 : h), 0, 1, 32, file});
    return;
  }
  if (file.size() < 6 || get16(file, 0) != 0 || get16(file, 2) != 1)
    fail(where, "icon images must be PNG or ICO files");
  const size_t count = get16(file, 4);
  if (file.size() < 6 + 16 * count) fail(where, "truncated icon directory");
  for (size_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * i;
    const uint32_t bytes = get32(file, e + 8), offset = get32(file, e + 12);
    if (offset > file.size() || file.size() - offset < bytes) fail(where, "icon image outside its file");
    images.push_back({file[e], file[e + 1], file[e + 2], get16(file, e + 4), get16(file, e + 6),
                      std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + bytes)});
  }
}

// An icon as the resource compiler lays it out: each image an RT_ICON resource of its own
// number, and the RT_GROUP_ICON directory that names them by those numbers.
void add_icon_group(unsigned id, const std::vector<IconImage>& images, unsigned& next_image_id,
                    std::vector<Resource>& resources, const std::string& where) {
  constexpr unsigned kIcon = 3, kGroupIcon = 14;
  std::vector<uint8_t> group;
  put16(group, 0);
  put16(group, 1);
  put16(group, static_cast<uint32_t>(images.size()));
  for (const IconImage& image : images) {
    if (next_image_id > 0xFFFF) fail(where, "too many icon images");
    const unsigned image_id = next_image_id++;
    group.push_back(image.width);
    group.push_back(image.height);
    group.push_back(image.colours);
    group.push_back(0);
    put16(group, image.planes);
    put16(group, image.bit_count);
    put32(group, static_cast<uint32_t>(image.bytes.size()));
    put16(group, image_id);
    resources.push_back({kIcon, image_id, image.bytes});
  }
  resources.push_back({kGroupIcon, id, group});
}

uint32_t parse_version(const std::string& text, uint32_t& ls, const std::string& where) {
  unsigned a, b, c, d;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) fail(where, "version must be A.B.C.D");
  ls = (c << 16) | d;
  return (a << 16) | b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: rcgen SCRIPT OUT.cpp [DEPFILE]\n";
    return 2;
  }
  fs::path script = argv[1];
  fs::path base = script.parent_path();
  std::ifstream in(script);
  if (!in) fail(script.string(), "cannot read");

  std::vector<Resource> resources;
  std::vector<fs::path> inputs;
  uint32_t file_ms = 0, file_ls = 0, product_ms = 0, product_ls = 0, file_type = 1;
  std::vector<std::pair<std::string, std::string>> strings;
  bool has_version = false;
  unsigned next_image_id = 1;  // the numbers of the icons' RT_ICON images, in script order
  auto resolve = [&](const std::string& p) {
    fs::path path = fs::path(p).is_absolute() ? fs::path(p) : base / p;
    inputs.push_back(path);
    return path;
  };

  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string where = script.string() + ":" + std::to_string(number);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    if (kind == "string") {
      unsigned id;
      if (!(words >> id)) fail(where, "expected an id");
      std::string text = parse_quoted(words, where);
      resources.push_back({6, id, {text.begin(), text.end()}});
    } else if (kind == "bitmap" || kind == "icon") {
      unsigned id;
      std::string how;
      if (!(words >> id >> how)) fail(where, "expected an id and a source");
      unsigned type = 2;
      if (how == "file" && kind == "icon") {
        std::vector<IconImage> images;
        for (std::string p; words >> p;) add_icon_images(read_file(resolve(p), where), images, where);
        if (images.empty()) fail(where, "expected a file");
        add_icon_group(id, images, next_image_id, resources, where);
      } else if (how == "file") {
        std::string p, more;
        if (!(words >> p)) fail(where, "expected a file");
        if (words >> more) fail(where, "a bitmap is one file");
        resources.push_back({type, id, read_file(resolve(p), where)});
      } else if (how == "checker" && kind == "bitmap") {
        int w, h;
        std::string c1, c2;
        if (!(words >> w >> h >> c1 >> c2) || w <= 0 || h <= 0 || w > 256 || h > 256) fail(where, "bad checker");
        resources.push_back({type, id, checker_bmp(w, h, std::stoul(c1, nullptr, 16), std::stoul(c2, nullptr, 16))});
      } else {
        fail(where, "unknown source " + how);
      }
    } else if (kind == "pictures") {
      std::string table_name, folder_name;
      if (!(words >> table_name >> folder_name)) fail(where, "expected a table and a folder");
      const fs::path table = resolve(table_name);
      const fs::path folder = fs::path(folder_name).is_absolute() ? fs::path(folder_name) : base / folder_name;
      std::ifstream rows(table);
      if (!rows) fail(where, "cannot read " + table.string());
      std::string row;
      for (int row_number = 1; std::getline(rows, row); ++row_number) {
        const std::string row_where = table.string() + ":" + std::to_string(row_number);
        std::istringstream cells(row.substr(0, row.find('#')));
        unsigned id;
        std::string how;
        if (!(cells >> id)) continue;
        if (!(cells >> how)) fail(row_where, "expected icon or bitmap-on");
        std::string colour, name;
        if (how == "bitmap-on" && !(cells >> colour)) fail(row_where, "expected a colour");
        if (!(cells >> name)) fail(row_where, "expected a picture name");
        const fs::path picture = folder / (name + ".png");
        inputs.push_back(picture);
        const std::vector<uint8_t> png = read_file(picture, row_where);
        if (how == "icon") {
          std::vector<IconImage> images;
          add_icon_images(png, images, row_where);
          add_icon_group(id, images, next_image_id, resources, row_where);
        } else if (how == "bitmap-on")
          resources.push_back({2, id, bitmap_on(png, std::stoul(colour, nullptr, 16), row_where)});
        else fail(row_where, "unknown kind " + how);
      }
    } else if (kind == "version") {
      std::string which, text;
      if (!(words >> which >> text)) fail(where, "expected file|product A.B.C.D");
      has_version = true;
      if (which == "file") file_ms = parse_version(text, file_ls, where);
      else if (which == "product") product_ms = parse_version(text, product_ls, where);
      else fail(where, "expected file or product");
    } else if (kind == "version-type") {
      std::string t;
      words >> t;
      file_type = t == "dll" ? 2 : 1;
    } else if (kind == "version-string") {
      std::string name;
      if (!(words >> name)) fail(where, "expected a name");
      strings.emplace_back(name, parse_quoted(words, where));
      has_version = true;
    } else {
      fail(where, "unknown line kind " + kind);
    }
  }

  if (has_version) {
    std::vector<uint8_t> v;
    for (uint32_t x :
         {0xFEEF04BDu, 0x00010000u, file_ms, file_ls, product_ms, product_ls, 0x3Fu, 0u, 4u, file_type, 0u, 0u, 0u})
      put32(v, x);
    for (auto& [name, text] : strings) {
      v.insert(v.end(), name.begin(), name.end());
      v.push_back(0);
      v.insert(v.end(), text.begin(), text.end());
      v.push_back(0);
    }
    v.push_back(0);
    resources.push_back({16, 1, v});
  }

  std::ostringstream out;
  out << "// Generated by rcgen from " << script.filename().string() << "; do not edit.\n"
      << "#include \"platform/resources.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "const BYTE r" << i << "[] = {";
    for (size_t j = 0; j < resources[i].data.size(); ++j)
      out << (j % 24 ? "" : "\n ") << int(resources[i].data[j]) << ',';
    if (resources[i].data.empty()) out << "0";
    out << "};\n";
  }
  out << "\nconst PLATFORM_RESOURCE_ENTRY entries[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i)
    out << "  {" << resources[i].type << ", nullptr, " << resources[i].id << ", nullptr, r" << i << ", "
        << resources[i].data.size() << "},\n";
  if (resources.empty()) out << "  {0, nullptr, 0, nullptr, nullptr, 0},\n";
  out << "};\n\nstruct Registrar {\n"
      << "  Registrar() { platform_register_resources(entries, entries, " << resources.size() << "); }\n"
      << "  ~Registrar() { platform_unregister_resources(entries); }\n"
      << "} registrar;\n\n}  // namespace\n";

  std::ofstream(argv[2]) << out.str();
  if (argc > 3) {
    std::ofstream dep(argv[3]);
    dep << argv[2] << ":";
    for (auto& p : inputs) dep << " " << p.string();
    dep << "\n";
  }
  return 0;
}
