// Our own row reader against libspng: the same pixels on every cooked picture and on crafted
// ones (each filter, widths around the four-byte steps, split image data, a transparent colour,
// palettes), and refusal of damaged files.
#include <gtest/gtest.h>
#include <spng.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/image/BitmapCut.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PngRows.h"

namespace pw {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (24 - 8 * i)));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<std::uint32_t>(
                 ::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

struct Crafted {
  std::uint32_t width = 1, height = 1;
  std::uint8_t colour_type = 6, interlace = 0;
  Bytes filtered;             // the rows as stored, each after its filter byte
  std::size_t idat_size = 0;  // split the image data into chunks this big (0: one)
  std::vector<std::pair<std::string, Bytes>> before;  // chunks between IHDR and the image data
};

Bytes Zlib(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  EXPECT_EQ(compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
  z.resize(size);
  return z;
}

Bytes MakePng(const Crafted& c, const Bytes& zlib) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  Put32(ihdr, c.width);
  Put32(ihdr, c.height);
  ihdr.insert(ihdr.end(), {8, c.colour_type, 0, 0, c.interlace});
  PutChunk(png, "IHDR", ihdr);
  for (const auto& [type, data] : c.before) PutChunk(png, type.c_str(), data);
  const std::size_t step = c.idat_size ? c.idat_size : std::max<std::size_t>(zlib.size(), 1);
  for (std::size_t at = 0; at < zlib.size(); at += step) {
    PutChunk(png, "IDAT",
             Bytes(zlib.begin() + static_cast<long>(at),
                   zlib.begin() + static_cast<long>(std::min(at + step, zlib.size()))));
    if (c.idat_size) PutChunk(png, "IDAT", {});  // empty ones are allowed between
  }
  PutChunk(png, "IEND", {});
  return png;
}

Bytes MakePng(const Crafted& c) { return MakePng(c, Zlib(c.filtered)); }

// Random rows with the filter bytes cycling through all five, so every filter meets every kind
// of row above it, and Paeth all of its three choices.
Bytes RandomRows(std::uint32_t width, std::uint32_t height, int channels, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out;
  for (std::uint32_t y = 0; y < height; ++y) {
    out.push_back(static_cast<std::uint8_t>((y + seed) % 5));
    for (std::uint32_t i = 0; i < width * channels; ++i) {
      // Mostly small steps, as in real pictures, with some wild bytes.
      const unsigned r = random();
      out.push_back(static_cast<std::uint8_t>(r % 4 == 0 ? r >> 8 : (r >> 8) % 7));
    }
  }
  return out;
}

// What libspng makes of the file: RGBA pixels, or nothing for an error.
std::optional<Bytes> Reference(const Bytes& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_png_buffer(ctx, png.data(), png.size());
  std::size_t size = 0;
  std::optional<Bytes> out;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    Bytes pixels(size);
    if (spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0)
      out = std::move(pixels);
  }
  spng_ctx_free(ctx);
  return out;
}

Bytes Pixels(const Bitmap& b) { return Bytes(b.data().begin(), b.data().end()); }

void ExpectSameAsLibspng(const Bytes& png, const std::string& what) {
  SCOPED_TRACE(what);
  const auto header = PngRows::ReadHeader(png);
  ASSERT_TRUE(header.ok() && header->Readable()) << "not a kind the own reader takes";
  const auto expected = Reference(png);
  ASSERT_TRUE(expected.has_value()) << "libspng refuses it";
  auto decoded = PngCodec::Decode(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  ASSERT_TRUE(Pixels(*decoded) == *expected);
  // Parts, read row by row and stopping early, are the crops of the same pixels.
  const int w = decoded->width(), h = decoded->height();
  const PngCodec::Part parts[] = {
      {0, 0, w, 1}, {w / 2, h / 3, w - w / 2, h / 3 + 1}, {w - 1, h - 1, 1, 1}};
  auto cut = PngCodec::DecodeParts(png, parts);
  ASSERT_TRUE(cut.ok()) << cut.error().message;
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    const PngCodec::Part& p = parts[i];
    EXPECT_TRUE(Pixels((*cut)[i]) == Pixels(CropBitmap(*decoded, p.x, p.y, p.w, p.h)))
        << "part " << i;
  }
}

// The build of these tests with the scalar filters forced really runs them.
TEST(PngRowsTest, TheFiltersAreTheOnesThisBuildMeans) {
#if defined(PW_EXPECT_SCALAR_FILTERS)
  EXPECT_FALSE(PngRows::SimdFilters());
#elif defined(__SSE2__)
  EXPECT_TRUE(PngRows::SimdFilters());
#endif
}

TEST(PngRowsTest, CraftedPicturesDecodeAsLibspngDecodesThem) {
  struct Shape {
    std::uint32_t width, height;
  };
  const Shape shapes[] = {{1, 1}, {1, 9}, {2, 5}, {3, 11}, {5, 10}, {16, 7}, {33, 12}, {257, 6}};
  unsigned seed = 1;
  for (std::uint8_t colour_type : {6, 2}) {
    const int channels = colour_type == 6 ? 4 : 3;
    for (const Shape& s : shapes) {
      Crafted c;
      c.width = s.width;
      c.height = s.height;
      c.colour_type = colour_type;
      c.filtered = RandomRows(s.width, s.height, channels, seed++);
      ExpectSameAsLibspng(MakePng(c), "type " + std::to_string(colour_type) + ", " +
                                          std::to_string(s.width) + " x " +
                                          std::to_string(s.height));
      // The image data split into many chunks, some empty, with ancillary chunks before it.
      c.idat_size = 3;
      c.before = {{"tEXt", {'a', 0, 'b'}}, {"pHYs", Bytes(9, 1)}};
      ExpectSameAsLibspng(MakePng(c), "split, " + std::to_string(s.width));
    }
  }
  // Palette pictures (as the tutorial screenshot tool writes them), some colours see-through.
  // The palette is full, so the random rows under every filter are all valid indices.
  Bytes palette, alphas;
  for (int i = 0; i < 256; ++i) {
    palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i * 7)});
  }
  for (int i = 0; i < 10; ++i) alphas.push_back(static_cast<std::uint8_t>(i * 25));
  for (const Shape& s : shapes) {
    Crafted c;
    c.width = s.width;
    c.height = s.height;
    c.colour_type = 3;
    c.filtered = RandomRows(s.width, s.height, 1, seed++);
    c.before = {{"PLTE", palette}, {"tRNS", alphas}};
    ExpectSameAsLibspng(MakePng(c),
                        "palette, " + std::to_string(s.width) + " x " + std::to_string(s.height));
  }
  // A colour past the end of a shorter palette makes a broken file: refused, where libspng
  // would draw it in black.
  Crafted past;
  past.width = 4;
  past.colour_type = 3;
  past.filtered = {0, 0, 1, 2, 3};
  past.before = {{"PLTE", Bytes(palette.begin(), palette.begin() + 9)}};
  EXPECT_FALSE(PngCodec::Decode(MakePng(past)).ok());
  // An RGB picture with a transparent colour: the one in its first pixel (after filtering, the
  // first row is filtered "none" so that colour is known).
  Crafted keyed;
  keyed.width = 9;
  keyed.height = 4;
  keyed.colour_type = 2;
  keyed.filtered = RandomRows(9, 4, 3, 5);  // row 0 has filter (0 + 5) % 5 = none
  const std::uint8_t* first = keyed.filtered.data() + 1;
  std::copy_n(first, 3, keyed.filtered.begin() + 1 + 3 * 4);  // the key again at x = 4
  keyed.before = {{"tRNS", {0, first[0], 0, first[1], 0, first[2]}}};
  const Bytes png = MakePng(keyed);
  ExpectSameAsLibspng(png, "transparent colour");
  auto decoded = PngCodec::Decode(png);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->Pixel(0, 0).a, 0);
  EXPECT_EQ(decoded->Pixel(4, 0).a, 0);
}

// Read from their files, as the app reads them: in pieces, across the chunks of image data.
TEST(PngRowsTest, EveryCookedPictureDecodesAsLibspngDecodesIt) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PW_RESOURCE_DIR)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    Bytes png(entry.file_size());
    std::ifstream in(entry.path(), std::ios::binary);
    in.read(reinterpret_cast<char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto header = PngRows::ReadHeader(png);
    ASSERT_TRUE(header.ok() && header->Readable()) << "not a kind the own reader takes";
    const auto expected = Reference(png);
    ASSERT_TRUE(expected.has_value()) << "libspng refuses it";
    auto decoded = PngCodec::DecodeFile(entry.path());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    ASSERT_TRUE(Pixels(*decoded) == *expected);
    // The atlas pages are cut into sprites: parts of the file as crops of the whole.
    if (entry.path().string().find("/Atlas/") != std::string::npos) {
      const int w = decoded->width(), h = decoded->height();
      const PngCodec::Part parts[] = {{1, 2, w - 1, h / 2}, {w / 3, h - 5, 7, 5}};
      auto cut = PngCodec::DecodeFileParts(entry.path(), parts);
      ASSERT_TRUE(cut.ok()) << cut.error().message;
      for (std::size_t i = 0; i < std::size(parts); ++i) {
        const PngCodec::Part& p = parts[i];
        EXPECT_TRUE(Pixels((*cut)[i]) == Pixels(CropBitmap(*decoded, p.x, p.y, p.w, p.h)));
      }
    }
    ++pictures;
  }
  EXPECT_GT(pictures, 100) << "the cooked pictures were not found";
}

// The kinds the own reader leaves to libspng still decode: an interlaced picture (Adam7 passes
// crafted here, each row filtered "none").
TEST(PngRowsTest, InterlacedPicturesAreLeftToLibspng) {
  const std::uint32_t w = 11, h = 9;
  Bitmap picture(static_cast<int>(w), static_cast<int>(h));
  for (int y = 0; y < static_cast<int>(h); ++y)
    for (int x = 0; x < static_cast<int>(w); ++x)
      picture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 25),
                        static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(200 + x)});
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  Crafted c;
  c.width = w;
  c.height = h;
  c.interlace = 1;
  for (const Pass& p : passes) {
    if (p.x0 >= w || p.y0 >= h) continue;
    for (std::uint32_t y = p.y0; y < h; y += p.dy) {
      c.filtered.push_back(0);
      for (std::uint32_t x = p.x0; x < w; x += p.dx) {
        const Rgba8 px = picture.Pixel(static_cast<int>(x), static_cast<int>(y));
        c.filtered.insert(c.filtered.end(), {px.r, px.g, px.b, px.a});
      }
    }
  }
  const Bytes png = MakePng(c);
  ASSERT_FALSE(PngRows::ReadHeader(png)->Readable());
  auto decoded = PngCodec::Decode(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_TRUE(Pixels(*decoded) == Pixels(picture));
  const PngCodec::Part part[] = {{3, 2, 5, 4}};
  auto cut = PngCodec::DecodeParts(png, part);
  ASSERT_TRUE(cut.ok()) << cut.error().message;
  EXPECT_TRUE(Pixels((*cut)[0]) == Pixels(CropBitmap(picture, 3, 2, 5, 4)));
}

// The reader itself holds to the size limits, whoever starts it: a header that claims more
// pixels than allowed, or more than the file can hold, is refused before any row is reserved.
TEST(PngRowsTest, StartRefusesAHeaderClaimingTooMuch) {
  Crafted small;
  small.width = 64;
  small.height = 64;
  small.filtered = RandomRows(64, 64, 4, 9);
  const Bytes png = MakePng(small);
  Crafted huge = small;
  huge.width = huge.height = 20000;  // past the side limit, with a 64 x 64 picture's data
  Crafted tall = small;
  tall.width = 4000;
  tall.height = 4000;  // 64 MB of rows in a file of a few KB
  struct Case {
    const char* what;
    Bytes png;
    std::int64_t max_pixels;
    bool starts;
  };
  const Case cases[] = {
      {"within every limit", png, kPngMaxPixels, true},
      {"more pixels than the caller allows", png, 64 * 63, false},
      {"past the side limit", MakePng(huge, Zlib(small.filtered)), kPngMaxPixels, false},
      {"more than the file can hold", MakePng(tall, Zlib(small.filtered)), kPngMaxPixels, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngRows rows;
    auto header = rows.Open(c.png);
    ASSERT_TRUE(header.ok() && header->Readable());
    EXPECT_EQ(rows.Start(c.max_pixels).ok(), c.starts);
  }
}

TEST(PngRowsTest, DamagedPicturesAreRefused) {
  Crafted good;
  good.width = 13;
  good.height = 8;
  good.filtered = RandomRows(13, 8, 4, 3);
  const Bytes zlib = Zlib(good.filtered);
  const Bytes png = MakePng(good, zlib);
  ASSERT_TRUE(PngCodec::Decode(png).ok());
  const std::size_t idat = 8 + 25;  // the image data chunk follows IHDR here

  struct Case {
    const char* what;
    Bytes png;
  };
  std::vector<Case> cases;
  auto flipped = [&](std::size_t at) {
    Bytes b = png;
    b[at] ^= 0x10;
    return b;
  };
  cases.push_back({"image data CRC", flipped(idat + 8 + zlib.size())});
  cases.push_back({"image data byte under a stale CRC", flipped(idat + 8 + zlib.size() / 2)});
  for (std::size_t cut : {idat + 4, idat + 8 + zlib.size() / 3, idat + 8 + zlib.size() - 1}) {
    cases.push_back({"cut short", Bytes(png.begin(), png.begin() + static_cast<long>(cut))});
  }
  Crafted bad_filter = good;
  bad_filter.filtered[(13 * 4 + 1) * 5] = 5;
  cases.push_back({"unknown row filter", MakePng(bad_filter)});
  Crafted short_data = good;
  short_data.filtered.resize(short_data.filtered.size() - 13 * 4 - 1);
  cases.push_back({"a row missing", MakePng(short_data)});
  Bytes bad_checksum = zlib;
  bad_checksum.back() ^= 1;
  cases.push_back({"zlib checksum", MakePng(good, bad_checksum)});
  cases.push_back({"not zlib data", MakePng(good, Bytes(40, 0x5a))});
  Crafted critical = good;
  critical.before = {{"ZZZZ", {1, 2, 3}}};
  cases.push_back({"unknown critical chunk", MakePng(critical)});
  Crafted rgba_key = good;
  rgba_key.before = {{"tRNS", {0, 1, 0, 2, 0, 3}}};
  cases.push_back({"transparent colour on RGBA", MakePng(rgba_key)});
  Crafted no_data = good;
  cases.push_back({"no image data", MakePng(no_data, {})});
  // Ancillary chunks are checked too: a flipped CRC is damage, whatever the chunk holds.
  const auto flipped_crc_after_header = [](const Crafted& c, std::size_t data_size) {
    Bytes b = MakePng(c);
    b[8 + 25 + 8 + data_size] ^= 0x01;  // the CRC of the chunk right after IHDR
    return b;
  };
  Crafted text = good;
  text.before = {{"tEXt", {'a', 0, 'b'}}};
  cases.push_back({"text chunk CRC", flipped_crc_after_header(text, 3)});
  Crafted keyed = good;
  keyed.colour_type = 2;
  keyed.filtered = RandomRows(13, 8, 3, 3);
  keyed.before = {{"tRNS", {0, 1, 0, 2, 0, 3}}};
  ASSERT_TRUE(PngCodec::Decode(MakePng(keyed)).ok());
  cases.push_back({"transparency chunk CRC", flipped_crc_after_header(keyed, 6)});

  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "damaged.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From a file too, which is read in pieces.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.png.data()),
               static_cast<std::streamsize>(c.png.size()));
    EXPECT_FALSE(PngCodec::DecodeFile(file).ok());
    auto decoded = PngCodec::Decode(c.png);
    EXPECT_FALSE(decoded.ok());
    if (!decoded.ok()) {
      EXPECT_FALSE(decoded.error().message.empty());
    }
  }
  // Parts stop reading after their last row, so only damage up to there can show.
  const PngCodec::Part whole[] = {{0, 0, 13, 8}};
  for (const Case& c : cases) {
    if (std::string(c.what) == "zlib checksum") continue;
    SCOPED_TRACE(std::string("parts, ") + c.what);
    EXPECT_FALSE(PngCodec::DecodeParts(c.png, whole).ok());
  }
}

}  // namespace
}  // namespace pw
