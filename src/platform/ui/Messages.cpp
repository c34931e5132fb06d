/*
 * Reads a folder of JSON catalogues into one list of messages per language, each sorted by key,
 * and turns a key with its arguments into text. Load comes first: it puts English at index 0 when
 * there is an English catalogue, and Check, Has, FamilyOf and the fallback in FormatIn all take
 * index 0 as the reference. Lookups go through Find, a binary search that depends on the order
 * Load leaves. Loading again rebuilds the list, so language indices and entry pointers from before
 * must not be kept.
 */
#include "platform/ui/Messages.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/ContentDir.h"

namespace bw {

namespace {

namespace fs = std::filesystem;

// Indexed by Form, so the order must match the enum: kOne is "one", kOther is "other".
constexpr const char* kFormNames[] = {"one", "few", "many", "other"};

// The placeholders of a message, in order.
std::set<std::string> PlaceholdersOf(std::string_view text) {
  // Being a set, it counts a placeholder used twice once and sorts by name, so translations may
  // reorder them: "{b} of {a}, {b}" gives a, b. An opening brace with no closing one ends the
  // scan.
  std::set<std::string> names;
  for (size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    names.emplace(text.substr(open + 1, close - open - 1));
  }
  return names;
}

// `found` tells an argument with an empty value from one that was not passed. The view returned
// points into the caller's text.
std::string_view ArgValue(std::span<const MessageArg> args, std::string_view name, bool& found) {
  for (const MessageArg& a : args)
    if (a.name == name) {
      found = true;
      return a.value;
    }
  found = false;
  return {};
}

}  // namespace

void AppendCodepoints(std::string_view s, std::vector<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. C3 A9: one
    // extra byte, C3 & 1F = 3, then 3 << 6 | 29 = E9. A sequence cut off by the end of the text
    // yields what was read so far, without reading past it.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra ? b & (0x3F >> extra) : b;
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (s[i++] & 0x3F);
    out.push_back(cp);
  }
}

void LoadCatalogues(const std::string& contentDir, Messages& messages,
                    std::vector<MessageProblem>& problems) {
  messages.Load(contentDir, problems);
  // One readable catalogue is enough to stay with this folder; the two folders are never mixed.
  if (messages.count() > 0) return;
  problems.clear();
  messages.Load(ShippedContentDir(), problems);
}

std::vector<uint32_t> CatalogueCharacters(const std::string& contentDir) {
  Messages messages;
  std::vector<MessageProblem> problems;
  LoadCatalogues(contentDir, messages, problems);
  return messages.Characters();
}

void Messages::Load(const std::string& contentDir, std::vector<MessageProblem>& problems) {
  languages_.clear();
  const fs::path dir = fs::path(contentDir) / "lang";
  std::error_code ec;
  std::vector<fs::path> files;
  // With the error code, a missing folder gives an empty loop instead of an exception, and ends as
  // the missing English problem below.
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A directory lists its files in no set order. Sorting gives the same indices on each run: de,
  // en, fr becomes en, de, fr.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    bool ae = a.stem() == "en", be = b.stem() == "en";
    return ae != be ? ae : a.stem() < b.stem();
  });
  for (const fs::path& path : files) {
    const std::string file = path.string();
    nlohmann::json j;
    // A file that cannot be opened reads as empty input, which the parser also refuses, so it is
    // reported here too. One bad catalogue does not stop the others.
    try {
      std::ifstream in(path);
      j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
      problems.push_back({file, "", std::string("not a catalogue: ") + e.what()});
      continue;
    }
    if (!j.is_object() || !j.contains("messages") || !j["messages"].is_object()) {
      problems.push_back(
          {file, "", "needs \"language\" (its own name) and \"messages\" {key: text}"});
      continue;
    }
    Language lang;
    lang.code = path.stem().string();
    lang.file = file;
    lang.name = j.value("language", lang.code);
    for (auto& [key, value] : j["messages"].items()) {
      Entry e;
      e.key = key;
      if (value.is_string()) {
        e.forms[kOther] = value.get<std::string>();
      } else if (value.is_object() && value.contains("other") && value["other"].is_string()) {
        e.plural = true;
        // A form the catalogue leaves out stays empty, which FormatIn takes as a sign to use
        // "other". That is why "other" is required above.
        for (int f = 0; f < kForms; ++f)
          if (value.contains(kFormNames[f]) && value[kFormNames[f]].is_string())
            e.forms[f] = value[kFormNames[f]].get<std::string>();
      } else {
        // Only this message is skipped; the language keeps the rest and falls back to index 0 for
        // this key.
        problems.push_back(
            {file, key, "a message is a text, or plural forms {\"one\", \"other\"}"});
        continue;
      }
      lang.entries.push_back(std::move(e));
    }
    // Find searches by halves and would miss keys in an unsorted list.
    std::sort(lang.entries.begin(), lang.entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    languages_.push_back(std::move(lang));
  }
  if (languages_.empty() || languages_[0].code != "en")
    problems.push_back({dir.string() + "/en.json", "", "the English catalogue is missing"});
  // Indices may have moved, so a language chosen earlier has to be set again after loading.
  current_ = 0;
}

void Messages::Check(std::vector<MessageProblem>& problems) const {
  if (languages_.empty()) return;
  const Language& en = languages_[0];
  for (size_t l = 1; l < languages_.size(); ++l) {
    const Language& lang = languages_[l];
    for (const Entry& e : en.entries) {
      const Entry* t = Find(lang, e.key);
      if (!t) {
        problems.push_back({lang.file, e.key, "missing (English has it)"});
        continue;
      }
      // Gathered over all the English forms, since one form may leave out a placeholder that
      // another has.
      std::set<std::string> wanted;
      for (const std::string& form : e.forms)
        for (const std::string& p : PlaceholdersOf(form)) wanted.insert(p);
      for (int f = 0; f < kForms; ++f) {
        if (t->forms[f].empty()) continue;
        std::set<std::string> has = PlaceholdersOf(t->forms[f]);
        // A plural form may do without {count}, as "one coin" does; any other placeholder must be
        // in each form that is filled in.
        for (const std::string& p : wanted)
          if (!has.count(p) && !(p == "count" && t->plural))
            problems.push_back(
                {lang.file, e.key,
                 std::string(kFormNames[f]) + " form drops the placeholder {" + p + "}"});
        for (const std::string& p : has)
          if (!wanted.count(p))
            problems.push_back(
                {lang.file, e.key, "has a placeholder {" + p + "} that the game does not fill"});
      }
    }
    // The loop above starts from English keys, so extra keys show only when going the other way.
    for (const Entry& t : lang.entries)
      if (!Find(en, t.key)) problems.push_back({lang.file, t.key, "is not an English key"});
  }
}

// "de_AT.UTF-8" is cut to "de_AT", then becomes "de-AT"; if no catalogue has that code, the base
// "de" is compared with the base of each. The exact pass runs over the whole list first, so
// "pt-BR" is not taken by an earlier catalogue that only shares "pt".
int Messages::Match(std::string_view locale) const {
  std::string code(locale.substr(0, locale.find_first_of(".@")));
  std::replace(code.begin(), code.end(), '_', '-');
  for (int i = 0; i < count(); ++i)
    if (code == languages_[i].code) return i;
  std::string base = code.substr(0, code.find('-'));
  for (int i = 0; i < count(); ++i)
    if (base == languages_[i].code.substr(0, languages_[i].code.find('-'))) return i;
  return -1;
}

int32_t Messages::Number(int language) const {
  // Up to four letters of the code without its dash: "en", "ptBR".
  uint32_t n = 0;
  int letters = 0;
  // Letters fill the number from the top byte down: "en" is 0x656E0000. The 0x7F mask keeps the
  // sign bit clear. Saved numbers depend on this packing, and codes alike in their first four
  // letters would share one.
  for (char c : languages_[language].code)
    if (c != '-' && letters < 4) n |= uint32_t(uint8_t(c) & 0x7F) << (24 - 8 * letters++);
  return static_cast<int32_t>(n);
}

int Messages::IndexOfNumber(int32_t number) const {
  // Zero matches nothing, so it can stand for no language.
  for (int i = 0; i < count(); ++i)
    if (number != 0 && Number(i) == number) return i;
  return -1;
}

void Messages::SetCurrent(int language) {
  current_ = language >= 0 && language < count() ? language : 0;
}

const Messages::Entry* Messages::Find(const Language& language, std::string_view key) const {
  auto it = std::lower_bound(language.entries.begin(), language.entries.end(), key,
                             [](const Entry& e, std::string_view k) { return e.key < k; });
  return it != language.entries.end() && it->key == key ? &*it : nullptr;
}

bool Messages::Has(std::string_view key) const {
  return !languages_.empty() && Find(languages_[0], key);
}

// For "hud.goal.lap" the stem is "hud.goal.": "hud.goal.time" belongs, "hud.goal.time.long" does
// not, having a further dot. A key with fewer than two dots comes back alone. The list comes from
// index 0 only, and is empty if nothing there has the stem.
std::vector<std::string> Messages::FamilyOf(std::string_view key) const {
  std::vector<std::string> keys;
  size_t last = key.rfind('.');
  if (languages_.empty() || last == std::string_view::npos || key.find('.') == last) {
    keys.emplace_back(key);
    return keys;
  }
  std::string_view stem = key.substr(0, last + 1);
  for (const Entry& e : languages_[0].entries)
    if (e.key.compare(0, stem.size(), stem) == 0 &&
        e.key.find('.', stem.size()) == std::string::npos)
      keys.push_back(e.key);
  return keys;
}

Messages::Form Messages::FormFor(std::string_view code, int64_t n) {
  int64_t ten = n % 10, hundred = n % 100;
  // The last digit decides, except in the teens: 21 is one, 22 few, 25 many, but 11 and 12 are
  // many.
  if (code == "ru") {
    if (ten == 1 && hundred != 11) return kOne;
    if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14)) return kFew;
    return kMany;
  }
  // French and Brazilian Portuguese count nought with one; English, German and Spanish do not.
  if (code == "fr" || code == "pt-BR") return n == 0 || n == 1 ? kOne : kOther;
  return n == 1 ? kOne : kOther;
}

void Messages::FormatIn(int language, std::string_view key, std::span<const MessageArg> args,
                        std::string& out) const {
  const Entry* e = nullptr;
  if (language >= 0 && language < count()) e = Find(languages_[language], key);
  // The language changes along with the entry, so the plural rule below is the one for the text
  // actually used.
  if (!e && !languages_.empty()) e = Find(languages_[0], key), language = 0;
  if (!e) {
    out.append(key);
    return;
  }
  const std::string* text = &e->forms[kOther];
  if (e->plural) {
    bool found = false;
    std::string_view count = ArgValue(args, "count", found);
    // Stays 0 when "count" is absent or does not start with a number.
    int64_t n = 0;
    std::from_chars(count.data(), count.data() + count.size(), n);
    const std::string& form = e->forms[FormFor(languages_[language].code, n)];
    if (!form.empty()) text = &form;
  }
  std::string_view t = *text;
  for (size_t i = 0; i < t.size();) {
    size_t open = t.find('{', i);
    if (open == std::string_view::npos) {
      out.append(t.substr(i));
      break;
    }
    out.append(t.substr(i, open - i));
    size_t close = t.find('}', open);
    if (close == std::string_view::npos) {
      out.append(t.substr(open));
      break;
    }
    // Values are appended and never scanned again, so braces inside one are plain text. A
    // placeholder with no argument stays in the output, braces included.
    bool found = false;
    std::string_view value = ArgValue(args, t.substr(open + 1, close - open - 1), found);
    out.append(found ? value : t.substr(open, close - open + 1));
    i = close + 1;
  }
}

std::vector<uint32_t> Messages::Characters() const {
  std::vector<uint32_t> all;
  for (const Language& l : languages_) {
    // The name counts too, as it may use letters that no message has.
    AppendCodepoints(l.name, all);
    for (const Entry& e : l.entries)
      for (const std::string& f : e.forms) AppendCodepoints(f, all);
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

}  // namespace bw
