// The message catalogues: every text a player reads, one file a language in content/lang
// (`en.json`, `de.json`, ...), by key, with placeholders in braces ({coins}) that the game fills,
// and plural forms where a language needs them. English is the reference: every other catalogue
// has each of its keys and keeps each of its placeholders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct MessageArg {
  std::string_view name, value;
};

// A fault in a catalogue, for --validate and the start-up warning.
struct MessageProblem {
  std::string file, key, message;
};

class Messages {
 public:
  // Reads every catalogue of content/lang. English comes first; the others follow by code.
  void Load(const std::string& contentDir, std::vector<MessageProblem>& problems);
  // The catalogues against English: a key missing, a placeholder dropped or one added.
  void Check(std::vector<MessageProblem>& problems) const;

  int count() const { return static_cast<int>(languages_.size()); }
  // "en", "pt-BR", ...; and the language's own name for itself ("Deutsch").
  const std::string& code(int language) const { return languages_[language].code; }
  const std::string& name(int language) const { return languages_[language].name; }
  // The language for a locale such as "de_AT.UTF-8", "pt-BR" or "ru": its own code, else its
  // language's; -1 when none is shipped.
  int Match(std::string_view locale) const;

  int current() const { return current_; }
  void SetCurrent(int language);
  // The language the system or browser asks for (English when none shipped matches); the app
  // sets it from the platform's locales.
  int system() const { return system_; }
  void SetSystem(int language) { system_ = language >= 0 && language < count() ? language : 0; }
  // A language's code packed into a number for the save file, and back (-1: none shipped).
  int32_t Number(int language) const;
  int IndexOfNumber(int32_t number) const;

  bool Has(std::string_view key) const;
  // A key of three parts or more ("hud.goal.lap") belongs to a family, the keys that differ from
  // it only in the last part: the texts one label shows by turns. The family's keys, or the key.
  std::vector<std::string> FamilyOf(std::string_view key) const;
  // Appends the message in a language (the current one by default) with its placeholders
  // filled: a plural message picks its form by the "count" argument. A key no catalogue has
  // appends the key itself; a key the language lacks, the English text.
  void Format(std::string_view key, std::span<const MessageArg> args, std::string& out) const {
    FormatIn(current_, key, args, out);
  }
  void FormatIn(int language, std::string_view key, std::span<const MessageArg> args,
                std::string& out) const;
  // Every character any catalogue uses, sorted, each once.
  std::vector<uint32_t> Characters() const;

 private:
  enum Form { kOne, kFew, kMany, kOther, kForms };
  struct Entry {
    std::string key;
    std::string forms[kForms];  // a plain message is its "other" form
    bool plural = false;
  };
  struct Language {
    std::string code, name, file;
    std::vector<Entry> entries;  // sorted by key
  };
  const Entry* Find(const Language& language, std::string_view key) const;
  static Form FormFor(std::string_view code, int64_t n);

  std::vector<Language> languages_;
  int current_ = 0;
  int system_ = 0;
};

// The catalogues of a content folder, else (a test's folder with none) the shipped content's.
void LoadCatalogues(const std::string& contentDir, Messages& messages,
                    std::vector<MessageProblem>& problems);
// Every character of those catalogues: what the text atlas bakes.
std::vector<uint32_t> CatalogueCharacters(const std::string& contentDir);

// The characters of UTF-8 text, appended.
void AppendCodepoints(std::string_view text, std::vector<uint32_t>& out);

}  // namespace bw
