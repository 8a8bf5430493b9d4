// The shipped text tables: the texts given word for word, fallbacks to English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "app/Localization.h"
#include "app/PluralRules.h"
#include "platform/harness/TempDirectory.h"
#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

// Checks the shipped text tables and the rules by which Localization picks a text. The tests read
// the tables in two ways: Shipped() loads them once through Localization and shares the result,
// English fallback included, while ShippedTexts() reads the JSON files directly, so a missing
// translation shows as a missing key. The wording tests run regular expressions over those raw
// texts. The fallback and group tests build small tables of their own, in memory or in a temporary
// directory, and so do not depend on the shipped wording.
const Localization& Shipped() {
  // Static and declared before the texts, so it is built before them and destroyed after them; the
  // lambda below can also use it without a capture.
  static pw::Resources resources(PW_RESOURCE_DIR);
  static Localization texts = [] {
    auto loaded = Localization::Load(resources);
    // ASSERT_TRUE cannot stand here, since it returns without a value. A failed load is reported
    // once, in the first test that calls Shipped(), and later tests then compare against an empty
    // Localization.
    EXPECT_TRUE(loaded.ok()) << loaded.error().message;
    return loaded.ok() ? std::move(loaded).value() : Localization();
  }();
  return texts;
}

// Every text of one language, over the shell's table and each screen's group: key -> text.
std::map<std::string, std::string> ShippedTexts(int language) {
  std::map<std::string, std::string> out;
  const std::filesystem::path root = std::filesystem::path(PW_RESOURCE_DIR) / "Text";
  const std::string name = "Language_" + std::to_string(language) + ".json";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // The whole file name is compared, so language 1 does not pick up Language_10.json.
    if (entry.path().filename() != name) continue;
    const nlohmann::json table = nlohmann::json::parse(std::ifstream(entry.path()));
    // A missing "strings" object throws rather than counting as an empty table. If two files share
    // a key, the one visited last wins, and directory order is unspecified.
    for (const auto& [key, text] : table.at("strings").items()) out[key] = text.get<std::string>();
  }
  return out;
}

// What a language's texts keep to everywhere, so the words a child meets on one screen are the
// words of the next.
TEST(LocalizationTest, EachLanguageKeepsOneWordingEverywhere) {
  struct Rule {
    int language;
    const char* keys;       // the texts the rule covers (a regular expression over the key)
    const char* forbidden;  // what none of them may contain
    const char* why;
  };
  // A language may have several rows, and each is checked on its own. The French spacing rule, for
  // example, rejects "tu?" but accepts "tu ?" and "?!", and its (?!//) lets the colon of a web
  // address through. The Russian backup rule looks at the word before "копи": "новая копия" is
  // caught, "резервная копия" passes.
  const Rule rules[] = {
      {0, "tutorial_.*", "background files?|saved backgrounds?|a background\\b|current background",
       "the tutorials call saved scenes scenes, as the save/load window does"},
      {0, "tutorial_c7_1", "bottom", "the movie player shows its page number at the top"},
      {0, "tutorial_(?!.*_title$)(?!b10_2_(folders|pictures)$).*", "[^.!?]$",
       "an English tutorial sentence ends with its full stop, and nothing after it"},
      {0, ".*", "Decorate Avatars", "the avatar screen is \"Decorate Avatar\""},
      {1, ".*", "アバタ(?!ー)", "Japanese spells avatar アバター"},
      {1, ".*", "デコレーション",
       "Japanese names the screens as the avatar dialog does: 背景の飾り付け"},
      {10, ".*", "อวาตาร์", "Thai says avatar อวตาร, as the avatar and scene screens do"},
      // The grown-up check speaks to the grown-up; everything else speaks to the child.
      {5, "(?!gate_).*", "\\b([Vv]ous|[Vv]otre|[Vv]os|Voulez|Veuillez)\\b",
       "French says \"tu\" to the child"},
      {5, ".*", "[A-Za-z] - [a-z]", "French joins \"Veux-tu\" without spaces"},
      {5, ".*", "[^ ?!\\n][?!;]|[^ \\n/]:(?!//)", "French sets a space before ? ! ; :"},
      {7, "(backup|restore)_.*", "[Cc]opias?\\b(?! de seguridad)",
       "Spanish calls the backup \"copia de seguridad\""},
      // Cyrillic letters are several bytes, so these rules spell them out rather than use
      // classes or \b, which only know ASCII.
      {9, "(?!gate_).*",
       "(^|[ \\n(]|«)(В|в)(ы|ас|ам|ами|аш|аша|аше|аши|ашего|ашей|ашу|аших)([ ,.!?\\n]|»|$)"
       "|(ите|йте|ьте|ете)([ ,.!?\\n]|»|$)",
       "Russian says \"ты\" to the child"},
      {9, ".*", "(Ф|ф)ильм", "Russian calls a movie \"видео\", as the studio does"},
      {9, "(backup|restore)_.*", "(^|[^ ]|(^|[ \\n])(?!(Р|р)езервн)[^ \\n]+ )(К|к)опи",
       "Russian calls the backup \"резервная копия\", not a plain copy"},
      {9, ".*", "(текущего|(С|с)озданных|(П|п)еретащи|(У|у)красить|только) аватар(а|ов)",
       "Russian treats the avatar as a thing, as the dialogs do (\"текущий аватар\")"},
  };
  for (const Rule& rule : rules) {
    const std::regex keys(rule.keys), forbidden(rule.forbidden);
    const auto texts = ShippedTexts(rule.language);
    // Without this, a language with no files would pass, as the loop below would have nothing to
    // check.
    ASSERT_FALSE(texts.empty()) << rule.language;
    for (const auto& [key, text] : texts) {
      // regex_match needs the whole key to fit, so "tutorial_c7_1" covers that one key and
      // "(?!gate_).*" leaves out keys by their prefix. The forbidden pattern uses regex_search
      // instead and may hit anywhere in the text.
      if (!std::regex_match(key, keys)) continue;
      EXPECT_FALSE(std::regex_search(text, forbidden))
          << rule.why << ": " << key << " = \"" << text << "\"";
    }
  }
}

// The scene tutorial, in every language, puts its controls where the screen shows them: the
// sticker lists scroll up and down (and have no bar to hold), and the trash button is on the
// left, third from the top. Each row is what a language would say otherwise.
TEST(LocalizationTest, SceneTutorialPlacesItsControlsAsTheScreenDoes) {
  struct Wrong {
    int language;
    const char* sideways;  // "left and right", or a scroll bar
    const char* bottom;    // "at the bottom"
  };
  // The sideways words are searched only in the two b2 texts, so tutorial_b7_2 is free to say
  // "left" about the trash button.
  const Wrong wrong[] = {
      {0, "left|right|scroll bar", "bottom"},
      {1, "左右|スクロールバー", "左下"},
      {2, "좌우|스크롤 바", "아래"},
      {3, "左右|滚动条", "下角"},
      {4, "左右|捲軸", "下角"},
      {5, "gauche et la droite|barre de défilement", "en bas"},
      {6, "links und rechts|Bildlaufleiste", "unten"},
      {7, "izquierda y derecha|barra de desplazamiento", "abajo"},
      {8, "esquerda e para a direita|barra de rolagem", "inferior"},
      {9, "влево|вправо|полос", "внизу"},
      {10, "ซ้ายและขวา|แถบเลื่อน", "ล่าง"},
      {11, "trái và phải|thanh cuộn", "dưới"},
      {12, "sinistra e a destra|barra di scorrimento", "in basso"},
      {13, "kiri dan kanan|bilah gulir", "bawah"},
  };
  // A language added without a row here fails at once. Only the number of rows is compared, so
  // each row must still carry its own language number.
  ASSERT_EQ(std::size(wrong), static_cast<size_t>(Localization::kLanguageCount));
  for (const Wrong& w : wrong) {
    const auto texts = ShippedTexts(w.language);
    for (const char* key : {"tutorial_b2_1", "tutorial_b2_2"}) {
      // Checked first because at() throws on a missing key. ShippedTexts() has no English
      // fallback, so an untranslated text stops the test here.
      ASSERT_TRUE(texts.count(key)) << w.language << " " << key;
      EXPECT_FALSE(std::regex_search(texts.at(key), std::regex(w.sideways)))
          << "the sticker lists scroll up and down: " << w.language << " " << key << " = \""
          << texts.at(key) << "\"";
    }
    ASSERT_TRUE(texts.count("tutorial_b7_2")) << w.language;
    EXPECT_FALSE(std::regex_search(texts.at("tutorial_b7_2"), std::regex(w.bottom)))
        << "the trash button is on the left, third from the top: " << w.language << " = \""
        << texts.at("tutorial_b7_2") << "\"";
  }
}

TEST(LocalizationTest, FixedTextsReadWordForWord) {
  // Indexed by language number: entry 0 is English, 1 Japanese, and so on. This array and the next
  // must keep that order and hold kLanguageCount entries, as the loop below uses one index for
  // both.
  const char* privacy[] = {"Privacy Policy",
                           "プライバシーポリシー",
                           "개인 정보 정책",
                           "隐私政策",
                           "隱私政策",
                           "Politique de confidentialité",
                           "Datenschutz-Bestimmungen",
                           "Política de Privacidad",
                           "Política de Privacidade",
                           "Политика конфиденциальности",
                           "นโยบายความเป็นส่วนตัว",
                           "Chính sách bảo mật",
                           "Politica sulla Riservatezza",
                           "Kebijakan Pribadi"};
  const char* play[] = {
      "Play Now", "今すぐプレイする", "지금 플레이 하기", "立即启动", "立刻遊玩",
      "Jouer",    "Jetzt Spielen",    "Jugar Ahora",      "Jogue Já", "Играть Сейчас",
      "เล่นตอนนี้",  "Chơi Ngay",        "Gioca Ora",        "Mainkan"};
  for (int i = 0; i < Localization::kLanguageCount; ++i) {
    EXPECT_EQ(Shipped().Get(i, "privacy"), privacy[i]) << i;
    EXPECT_EQ(Shipped().Get(i, "play_now"), play[i]) << i;
    // The name must stay in Latin letters and single quotes in every translation; the rest of the
    // sentence is free.
    EXPECT_NE(Shipped().Get(i, "review").find("'Pennywhim'"), std::string::npos) << i;
  }
  EXPECT_EQ(Shipped().Get(0, "review"),
            "Thank you for enjoying 'Pennywhim'.\n\n"
            "We can make more fun game if you write review the game.");
  for (int app = 1; app <= 5; ++app) {
    const std::string key = "app_" + std::to_string(app);
    // Languages 12 and 13 show the English app names. Get() gives the same answer whether the
    // table repeats the name or falls back, so either way passes.
    EXPECT_EQ(Shipped().Get(12, key), Shipped().Get(0, key));
    EXPECT_EQ(Shipped().Get(13, key), Shipped().Get(0, key));
    EXPECT_NE(Shipped().Get(1, key), Shipped().Get(0, key));
  }
}

TEST(LocalizationTest, EveryLanguageHasItsOwnNameAndOutOfRangeShowsEnglish) {
  for (int i = 1; i < Localization::kLanguageCount; ++i) {
    // A missing name would fall back to the English one and so fail this comparison too.
    EXPECT_NE(Shipped().Get(i, "language_name"), Shipped().Get(0, "language_name")) << i;
    // Get() would answer a missing text with the English one, so presence is asked of Has().
    EXPECT_TRUE(Shipped().Has(i, "review")) << i;
  }
  // One below the first index, one past the last (the languages run from 0 to 13), and one far
  // outside. The 14 has to move if a language is added.
  for (int bad : {-1, 14, 1000}) {
    EXPECT_EQ(Shipped().Get(bad, "privacy"), "Privacy Policy") << bad;
  }
}

TEST(LocalizationTest, MissingTablesAndTextsFallBackToEnglish) {
  // Entries not set below stay JSON null, which stands for a language without a table.
  std::array<nlohmann::json, Localization::kLanguageCount> tables;
  tables[0] = {{"code", "en"}, {"strings", {{"a", "A"}, {"b", "B"}}}};
  tables[1] = {{"code", "ja"}, {"strings", {{"a", "エー"}}}};
  // A table of the wrong type does not fail the load when it is not the English one; its language
  // simply reads English.
  tables[2] = "not a table";
  auto texts = Localization::FromTables(tables);
  ASSERT_TRUE(texts.ok());
  EXPECT_EQ(texts->Get(1, "a"), "エー");
  EXPECT_EQ(texts->Get(1, "b"), "B");
  EXPECT_EQ(texts->Get(2, "a"), "A");
  // Language 5 has no table and English has no such key, so the key itself comes back.
  EXPECT_EQ(texts->Get(5, "zzz"), "zzz");

  // English is what the others fall back to, so a malformed English table is an error.
  tables[0] = nlohmann::json::array();
  EXPECT_FALSE(Localization::FromTables(tables).ok());
}

TEST(LocalizationTest, WorkScreenGroupsJoinTheShellTexts) {
  auto dir = pw::TempDirectory::Create("pw-texts");
  ASSERT_TRUE(dir.ok());
  const std::filesystem::path root = dir->path();
  auto write = [&](const std::string& rel, const std::string& text) {
    // An ofstream does not create folders, so they are made first. The temporary stream closes at
    // the end of its statement, which puts the text on disk before anything loads it.
    std::filesystem::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  };
  write("Text/Language_0.json", R"({"code":"en","strings":{"a":"A"}})");
  write("Text/Language_1.json", R"({"code":"ja","strings":{"a":"エー"}})");
  // Names the folder under Text whose tables are joined to the shell's.
  write("Text/Groups.json", R"({"groups":["Avatar"]})");
  write("Text/Avatar/Language_0.json", R"({"code":"en","strings":{"saved":"Avatar Saved."}})");
  write("Text/Avatar/Language_1.json", R"({"code":"ja","strings":{"saved":"保存しました。"}})");
  pw::Resources resources(root);
  auto texts = Localization::Load(resources);
  ASSERT_TRUE(texts.ok()) << texts.error().message;
  EXPECT_EQ(texts->Get(1, "saved"), "保存しました。");
  // Language 2 has no file at all, in the shell or in the group, so the group's English text is
  // used.
  EXPECT_EQ(texts->Get(2, "saved"), "Avatar Saved.");
  EXPECT_EQ(texts->Get(1, "a"), "エー");
  EXPECT_EQ(texts->Code(1), "ja");
}

TEST(LocalizationTest, CountedTextsTakeEachLanguagesNumber) {
  struct Case {
    int language;
    long long count;
    const char* text;
  };
  // {count} stays in the expected texts: GetCounted() picks the form and leaves the number to be
  // filled in. The counts sit where the forms change. In Russian 1 and 21 share a form, 3 and 22
  // another, while 11 and 12 go with 5 and 0. Zero is singular in French and Portuguese but plural
  // in English and Spanish, and French adds "de" at 2000000.
  const Case cases[] = {
      {0, 1, "{count} work was added."},
      {0, 0, "{count} works were added."},
      {0, 4, "{count} works were added."},
      {0, 21, "{count} works were added."},
      {5, 0, "{count} création a été ajoutée."},
      {5, 1, "{count} création a été ajoutée."},
      {5, 2, "{count} créations ont été ajoutées."},
      {5, 2000000, "{count} de créations ont été ajoutées."},
      {6, 1, "{count} Werk wurde hinzugefügt."},
      {6, 2, "{count} Werke wurden hinzugefügt."},
      {7, 1, "Se añadió {count} obra."},
      {7, 0, "Se añadieron {count} obras."},
      {8, 0, "{count} obra foi adicionada."},
      {8, 3, "{count} obras foram adicionadas."},
      {9, 1, "Добавлена {count} работа."},
      {9, 21, "Добавлена {count} работа."},
      {9, 11, "Добавлено {count} работ."},
      {9, 3, "Добавлены {count} работы."},
      {9, 22, "Добавлены {count} работы."},
      {9, 12, "Добавлено {count} работ."},
      {9, 5, "Добавлено {count} работ."},
      {9, 0, "Добавлено {count} работ."},
      {12, 1, "È stata aggiunta {count} opera."},
      {12, 7, "Sono state aggiunte {count} opere."},
      // No number in nouns: one text for every count, never English's singular.
      {1, 1, "{count}作品を追加しました。"},
      {2, 1, "작품 {count}개를 추가했어요."},
      {10, 1, "เพิ่มผลงานแล้ว {count} ชิ้น"},
      {11, 1, "Đã thêm {count} tác phẩm."},
      {13, 1, "{count} karya ditambahkan."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shipped().GetCounted(c.language, "restore_done", c.count), c.text)
        << c.language << " " << c.count;
  }
  EXPECT_EQ(Shipped().GetCounted(0, "backup_done", 1),
            "Backup saved in the gallery: {count} work.");
  EXPECT_EQ(Shipped().GetCounted(9, "backup_done", 2),
            "Резервная копия сохранена в галерее: {count} работы.");
  // Every language that has singular forms has them for both counted texts.
  for (int language = 0; language < Localization::kLanguageCount; ++language) {
    for (const char* key : {"restore_done", "backup_done"}) {
      // Both sides are yes-or-no answers that must agree. Japanese has one text for every count,
      // so its text for 1 equals the plain one and its category is Other. Where 1 has a category
      // of its own, a text equal to the plain one means the singular form is absent, and the test
      // fails.
      EXPECT_EQ(Shipped().GetCounted(language, key, 1) == Shipped().Get(language, key),
                PluralOf(Shipped().Code(language), 1) == PluralCategory::Other)
          << language << " " << key;
    }
  }
}

}  // namespace
}  // namespace pennywhim
