// The message catalogues on small catalogues written here: placeholders filled, each language's
// plural forms, English standing in for a missing translation, locales matched to languages, the
// check of a catalogue against English, and --validate measuring a label in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/app/Validate.h"
#include "platform/ui/Messages.h"
#include "support/TestGame.h"
#include "support/TestTable.h"

namespace bw {
namespace {

// Folders are made first because ofstream does not create them. The stream is a temporary, so the
// file is flushed and closed by the end of the statement and can be loaded at once.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// English, French, Russian and Brazilian Portuguese with a plural, a placeholder message and a
// message French lacks.
void WriteCatalogues(const std::string& content) {
  // English is the reference the others are checked against, so a key or placeholder changed here
  // also changes what the German check below must report.
  Write(content + "/lang/en.json", R"({"language": "English", "messages": {
    "laps": {"one": "{count} lap", "other": "{count} laps"},
    "goal": "Finish within {limit}",
    "title": "Levels"}})");
  Write(content + "/lang/fr.json", R"({"language": "Français", "messages": {
    "laps": {"one": "{count} tour", "other": "{count} tours"},
    "goal": "Finissez en {limit}"}})");
  // Russian needs four plural forms, where the other catalogues here have two.
  Write(content + "/lang/ru.json", R"({"language": "Русский", "messages": {
    "laps": {"one": "{count} круг", "few": "{count} круга", "many": "{count} кругов",
             "other": "{count} круга"},
    "goal": "Финиш за {limit}", "title": "Уровни"}})");
  // The longer raw string delimiter is needed because the language name ends in a bracket followed
  // by a quote, which would close a plain R"( string in the middle of the text.
  Write(content + "/lang/pt-BR.json", R"json({"language": "Português (Brasil)", "messages": {
    "laps": {"one": "{count} volta", "other": "{count} voltas"},
    "goal": "Termine em {limit}", "title": "Fases"}})json");
}

// Each test starts from the four catalogues freshly written and loaded. The folder is a member, so
// it exists before the constructor body writes into it, and whatever Load reports is kept in
// problems_ for the tests to look at.
class Catalogues : public ::testing::Test {
 protected:
  Catalogues() {
    WriteCatalogues(dir_.path());
    messages_.Load(dir_.path(), problems_);
  }
  // Goes from a language code to the finished text in two steps: Match turns the code into a
  // catalogue index and FormatIn writes the message into `out`. Use codes that have a catalogue,
  // as Match gives -1 for others and that is not checked here.
  std::string In(const char* code, const char* key, std::initializer_list<MessageArg> args) {
    std::string out;
    messages_.FormatIn(messages_.Match(code), key, args, out);
    return out;
  }
  test::TempDir dir_;
  Messages messages_;
  std::vector<MessageProblem> problems_;
};

// The count is text, not a number, because it is handed over as a message argument and also
// appears in the result as written.
struct PluralCase {
  const char* name;
  const char* code;
  const char* count;
  const char* shows;
};

// Taking the parameter through WithParamInterface lets the cases reuse the Catalogues fixture,
// which is itself not parameterised.
class CataloguePlurals : public Catalogues, public ::testing::WithParamInterface<PluralCase> {};

TEST_P(CataloguePlurals, PickEachLanguagesForm) {
  const PluralCase& c = GetParam();
  EXPECT_EQ(In(c.code, "laps", {{"count", c.count}}), c.shows);
}

// The Russian counts sit on the edges of the rule: 21 ends in 1 and takes "one" but 11 takes
// "many", and 3 takes "few" but 112 takes "many" because its last two digits are 12. Zero is
// plural in English, yet takes "one" in French and Brazilian Portuguese.
BW_TEST_TABLE(Forms, CataloguePlurals,
              ::testing::Values(PluralCase{"EnglishNone", "en", "0", "0 laps"},
                                PluralCase{"EnglishOne", "en", "1", "1 lap"},
                                PluralCase{"FrenchNoneIsOne", "fr", "0", "0 tour"},
                                PluralCase{"FrenchTwo", "fr", "2", "2 tours"},
                                PluralCase{"PortugueseNoneIsOne", "pt-BR", "0", "0 volta"},
                                PluralCase{"RussianOne", "ru", "1", "1 круг"},
                                PluralCase{"RussianTwentyOne", "ru", "21", "21 круг"},
                                PluralCase{"RussianFew", "ru", "3", "3 круга"},
                                PluralCase{"RussianEleven", "ru", "11", "11 кругов"},
                                PluralCase{"RussianMany", "ru", "25", "25 кругов"},
                                PluralCase{"RussianTwelveToFourteen", "ru", "112", "112 кругов"}),
              [](const auto& info) { return std::string(info.param.name); });

// The fallbacks go in steps: the language's own message, then the English one, then the bare key.
// A placeholder without an argument is left in the text with its braces.
TEST_F(Catalogues, FillPlaceholdersAndFallBackToEnglish) {
  EXPECT_TRUE(problems_.empty());
  ASSERT_EQ(messages_.count(), 4);
  EXPECT_EQ(messages_.code(0), "en") << "English comes first";
  EXPECT_EQ(In("fr", "goal", {{"limit", "1:00"}}), "Finissez en 1:00");
  EXPECT_EQ(In("fr", "title", {}), "Levels") << "a message French lacks reads in English";
  EXPECT_EQ(In("en", "nowhere", {}), "nowhere") << "a key no catalogue has shows itself";
  EXPECT_EQ(In("en", "goal", {}), "Finish within {limit}") << "an unfilled placeholder stays";
}

TEST_F(Catalogues, MatchLocalesAndKeepTheStoredNumberStable) {
  // A system locale may carry a region and an encoding. With no Canadian French catalogue, the
  // language part alone decides.
  EXPECT_EQ(messages_.code(messages_.Match("fr_CA.UTF-8")), "fr");
  EXPECT_EQ(messages_.code(messages_.Match("pt-BR")), "pt-BR");
  EXPECT_EQ(messages_.code(messages_.Match("pt_PT")), "pt-BR") << "the language, any region";
  EXPECT_EQ(messages_.Match("ja_JP"), -1);
  // Each catalogue's number must lead back to its own index. With the check on 0 below, this also
  // shows that no loaded catalogue uses 0 as its number.
  for (int i = 0; i < messages_.count(); ++i)
    EXPECT_EQ(messages_.IndexOfNumber(messages_.Number(i)), i) << messages_.code(i);
  EXPECT_EQ(messages_.IndexOfNumber(0), -1) << "0 follows the system";
}

TEST_F(Catalogues, CheckFindsMissingKeysAndDroppedPlaceholders) {
  // The German file has one example of each case: "Runden" leaves out {count}, {zeit} stands where
  // {limit} should, "extra" is unknown to English and "title" is absent.
  Write(dir_.File("lang/de.json"), R"({"language": "Deutsch", "messages": {
    "laps": {"one": "{count} Runde", "other": "Runden"},
    "goal": "Ins Ziel in {zeit}", "extra": "Nur hier"}})");
  // The fixture loaded its catalogues before the German file was written, so a second Messages has
  // to read the folder again.
  Messages messages;
  std::vector<MessageProblem> problems;
  messages.Load(dir_.path(), problems);
  messages.Check(problems);
  std::vector<std::string> found;
  // The list also holds findings on other languages, such as the missing French title, so only the
  // German ones are gathered. Sorting them keeps the test independent of the order in which they
  // are reported.
  for (const MessageProblem& p : problems)
    if (p.file.ends_with("de.json")) found.push_back(p.key + ": " + p.message);
  std::sort(found.begin(), found.end());
  // The one wrong placeholder gives two entries, an unknown {zeit} and a dropped {limit}, while
  // "Runden" gives none.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "extra: is not an English key",
                       "goal: has a placeholder {zeit} that the game does not fill",
                       "goal: other form drops the placeholder {limit}",
                       "title: missing (English has it)",
                   }))
      << "a plural form may leave out {count}, not other placeholders";
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const MessageProblem& p) {
    return p.file.ends_with("fr.json") && p.key == "title";
  })) << "French lacks it too";
}

// --validate on a screen with one keyed label and one plain one: the Russian is too long for
// its box, and the plain label uses a character no catalogue has.
TEST(CatalogueValidate, MeasuresEachLanguageAndTheAtlasCharacters) {
  test::TempDir dir;
  WriteCatalogues(dir.path());
  Write(dir.File("scenes/build.json"), R"(["Screen"])");
  // The argument count=25 gives the label a real value to be measured with: "25 кругов" in Russian
  // and "25 laps" in English, both at size 24 in the same 100x50 box. The second label has no key,
  // so its own text is checked.
  Write(dir.File("scenes/Screen.json"), R"({"objects": [
    {"name": "Title", "components": [{"class": "Widget", "y": 200, "width": 100, "height": 50},
      {"class": "Label", "key": "laps", "args": ["count=25"], "text": "Laps", "fontSize": 24}]},
    {"name": "Price", "components": [{"class": "Widget", "y": -200, "width": 300, "height": 50},
      {"class": "Label", "text": "9 €", "fontSize": 30}]}]})");
  std::ostringstream out;
  ValidateContent(dir.path(), out);
  const std::string report = out.str();
  EXPECT_NE(report.find("\"25 кругов\" in ru at size 24 does not fit its 100x50 box"),
            std::string::npos)
      << report;
  // The shorter English text fits the same box and must not be reported, which shows that each
  // language is measured by itself.
  EXPECT_EQ(report.find("\"25 laps\" in en at size 24 does not fit"), std::string::npos) << report;
  EXPECT_NE(report.find("\"9 €\" has a character the text atlas lacks (U+20AC)"), std::string::npos)
      << report;
}

}  // namespace
}  // namespace bw
