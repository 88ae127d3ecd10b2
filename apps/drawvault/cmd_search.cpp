// drawvault search: the advanced search of the library window on the command line.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "os/ascii_text.h"
#include "search/content_index.h"
#include "search/search_criteria.h"
#include "search/search_engine.h"
#include "subcommand.h"

namespace {

using search::SearchCriteria;

// The lower-case names that --fields accepts, mapped to field bits; "all" stands for kAllFields.
// The static map is built on first use.
const std::map<std::string, std::uint32_t>& fieldNames() {
  static const std::map<std::string, std::uint32_t> names = {
      {"title", search::kFieldTitle},         {"subject", search::kFieldSubject},
      {"author", search::kFieldAuthor},       {"keywords", search::kFieldKeywords},
      {"comments", search::kFieldComments},   {"hyperlink", search::kFieldHyperlink},
      {"custom", search::kFieldCustom},       {"lastsavedby", search::kFieldLastSavedBy},
      {"revision", search::kFieldRevision},   {"all", search::kAllFields}};
  return names;
}

// The lower-case names that --objects accepts, mapped to object bits; "all" stands for
// kAllObjects.
const std::map<std::string, std::uint32_t>& objectNames() {
  static const std::map<std::string, std::uint32_t> names = {
      {"text", search::kObjText},           {"mtext", search::kObjMText},
      {"dimensions", search::kObjDimension}, {"attdefs", search::kObjAttDef},
      {"attributes", search::kObjAttribute}, {"inblocks", search::kObjInsideBlocks},
      {"blocks", search::kObjBlockRecords},  {"dimstyles", search::kObjDimStyles},
      {"groups", search::kObjGroups},        {"textstyles", search::kObjTextStyles},
      {"layers", search::kObjLayers},        {"linetypes", search::kObjLinetypes},
      {"ucs", search::kObjUcs},              {"views", search::kObjViews},
      {"regapps", search::kObjRegApps},      {"xrefs", search::kObjXrefs},
      {"others", search::kObjOthers},        {"all", search::kAllObjects}};
  return names;
}

// A mask written as a number ("0x1ff", "64") or as names joined by ",".
std::optional<std::uint32_t> parseMask(const std::string& text, const std::map<std::string, std::uint32_t>& names,
                                       std::uint32_t allowed) {
  // A text starting with a digit is read by strtoul with base 0, so "0x1ff" is hex, "64" is
  // decimal and a leading 0 means octal. Trailing characters, or any bit outside allowed, reject
  // it.
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || (v & ~static_cast<unsigned long>(allowed)) != 0) return std::nullopt;
    return static_cast<std::uint32_t>(v);
  }
  // Each comma-separated piece is trimmed and lower-cased, so "Title, author" gives title|author.
  // An empty piece, as in "title,,author", a trailing comma or an empty text, finds no name and
  // rejects the whole mask.
  std::uint32_t mask = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string name = os::lowerAscii(os::trimBlanks(std::string_view(text).substr(start, end - start)));
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    mask |= it->second;
    // After the last piece end is text.size(), so start moves past the end and the loop stops.
    start = end + 1;
  }
  return mask;
}

// Without a window nobody is asked: an entry the given password does not open is skipped.
class ToolListener : public search::SearchListener {
 public:
  // Hits are kept only for JSON output, which is written after the run. Otherwise each one is
  // printed and flushed at once, so results show up while the search is still running.
  std::vector<search::SearchHit> hits;
  bool json = false;
  void hitFound(const search::SearchHit& hit) override {
    if (json) hits.push_back(hit);
    else std::cout << printable(hit.data) << "\n" << std::flush;
  }
  // Answers the engine's question at once with true, without asking anyone.
  bool askSkipPasswords() override { return true; }
  // A member path without the password that opened it.
  static std::string printable(const std::string& data) {
    // The password part, after the last '|', is cut only when a '>' comes before it:
    // "a.zip>b.dwg|pw" gives "a.zip>b.dwg", while "c|d.dwg", which has no '>', stays whole.
    const std::size_t gt = data.find('>');
    const std::size_t bar = data.rfind('|');
    return gt != std::string::npos && bar != std::string::npos && bar > gt ? data.substr(0, bar) : data;
  }
};

// Converts with the explicit length, so the whole std::string is taken as UTF-8.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One JSON object per hit. "encrypted" is true for a package hit whose data lost a password part
// in printable().
QJsonObject hitObject(const search::SearchHit& h) {
  QJsonArray custom;
  for (const std::string& c : h.summary.custom) custom.append(q(c));
  return QJsonObject{{"fileName", q(h.fileName)},
                     {"location", q(h.location)},
                     {"path", q(ToolListener::printable(h.data))},
                     {"inPackage", h.inPackage},
                     {"encrypted", h.inPackage && ToolListener::printable(h.data) != h.data},
                     {"title", q(h.summary.title)},
                     {"subject", q(h.summary.subject)},
                     {"author", q(h.summary.author)},
                     {"keywords", q(h.summary.keywords)},
                     {"comments", q(h.summary.comments)},
                     {"hyperlinkBase", q(h.summary.hyperlinkBase)},
                     {"lastSavedBy", q(h.summary.lastSavedBy)},
                     {"revisionNumber", q(h.summary.revisionNumber)},
                     {"custom", custom}};
}

// Reads the options into the criteria and checks that they agree, then runs the engine to the end.
// Exit status is 0 when something is found, 1 when nothing is found, and 2 when the locations are
// missing or not folders.
int run(const std::vector<std::string>& args) {
  SearchCriteria c;
  c.recursive = false;
  std::string locations, words;
  std::optional<std::string> fields, objects;
  bool json = false, useIndex = true, stats = false, haveName = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument into out; it returns false when none is left, so an option given
    // last without its value is a usage error.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--name") {
      if (!value(c.namePattern)) return dvtool::usageError("search", "--name needs a pattern");
      haveName = true;
    } else if (a == "--words") {
      if (!value(words)) return dvtool::usageError("search", "--words needs a text");
    } else if (a == "--fields") {
      if (!value(v)) return dvtool::usageError("search", "--fields needs a list");
      fields = v;
    } else if (a == "--objects") {
      if (!value(v)) return dvtool::usageError("search", "--objects needs a list");
      objects = v;
    } else if (a == "--password") {
      if (!value(c.password)) return dvtool::usageError("search", "--password needs a text");
    } else if (a == "--case") c.caseSensitive = true;
    else if (a == "--whole") c.wholeWords = true;
    else if (a == "--recursive") c.recursive = true;
    else if (a == "--packages") c.explorePackages = true;
    else if (a == "--extra") c.extraInfo = true;
    else if (a == "--json") json = true;
    else if (a == "--no-index") useIndex = false;
    else if (a == "--stats") stats = true;
    else if (a.rfind("--", 0) == 0) return dvtool::usageError("search", "unknown option " + a);
    else locations += (locations.empty() ? "" : ";") + a;
  }
  // Without --name, the search looks at files matching *.dwg.
  if (!haveName) c.namePattern = "*.dwg";
  // The fields and the objects are searched on different pages, so at most one of the two masks is
  // set.
  if (fields && objects) return dvtool::usageError("search", "--fields and --objects search different pages; give one");
  if (fields) {
    const auto m = parseMask(*fields, fieldNames(), search::kAllFields);
    if (!m) return dvtool::usageError("search", "unknown field in --fields " + *fields);
    c.page = search::Page::Properties;
    c.fieldMask = *m;
  } else if (objects) {
    const auto m = parseMask(*objects, objectNames(), search::kAllObjects);
    if (!m) return dvtool::usageError("search", "unknown object kind in --objects " + *objects);
    c.page = search::Page::Objects;
    c.objectMask = *m;
  }
  // Encrypted entries are tried with the given password only.
  c.skipPassword = c.password.empty();
  // parseLocations fails when no location was given or one of them is not an existing folder; exit
  // status 2 keeps this apart from "nothing found".
  const auto folders = search::parseLocations(locations);
  if (!folders) {
    std::cerr << "drawvault search: " << (locations.empty() ? "no folder given" : "not an existing folder in: " + locations)
              << "\n";
    return 2;
  }
  c.locations = *folders;
  c.words = search::splitContentWords(words, c.caseSensitive);
  // Words and a content page (from --fields or --objects) must come together; either one alone is
  // a usage error.
  if (c.byContent() && c.words.empty()) return dvtool::usageError("search", "--fields and --objects need --words");
  if (!c.byContent() && !c.words.empty())
    return dvtool::usageError("search", "--words needs --fields or --objects to say where to look");

  // With --no-index the pointer stays null, and the engine gets nullptr.
  std::unique_ptr<search::ContentIndex> index;
  std::size_t messagesBefore = 0;
  if (useIndex) {
    index = std::make_unique<search::ContentIndex>();
    // Messages from opening the index are printed first. messagesBefore records how many there
    // were, so the loop after the run prints only the new ones.
    for (const std::string& m : index->messages()) std::cerr << "drawvault search: " << m << "\n";
    messagesBefore = index->messages().size();
  }
  ToolListener listener;
  listener.json = json;
  os::ManualResetEvent stop;
  search::SearchEngine engine(c, listener, index.get());
  // Nothing here ever signals stop, so the run always goes to completion.
  const search::SearchStats s = engine.run(stop);
  // Failures of the index met during the run (it was then left alone).
  if (index)
    for (std::size_t i = messagesBefore; i < index->messages().size(); ++i)
      std::cerr << "drawvault search: " << index->messages()[i] << "\n";
  // The collected hits and the counters are written as one indented JSON document; the counters
  // are cast to qint64 for QJsonValue.
  if (json) {
    QJsonArray hits;
    for (const auto& h : listener.hits) hits.append(hitObject(h));
    const QJsonObject statsObject{{"filesTested", static_cast<qint64>(s.filesTested)},
                                  {"drawingsRead", static_cast<qint64>(s.drawingsRead)},
                                  {"summariesRead", static_cast<qint64>(s.summariesRead)},
                                  {"indexAnswers", static_cast<qint64>(s.indexAnswers)}};
    const QJsonObject top{{"hits", hits}, {"stats", statsObject}};
    std::cout << QJsonDocument(top).toJson(QJsonDocument::Indented).toStdString();
  }
  // --stats writes to stderr, so stdout stays a valid JSON document when --json is also given.
  if (stats)
    std::cerr << "files tested: " << s.filesTested << ", drawings read: " << s.drawingsRead
              << ", summaries read: " << s.summariesRead << ", from the index: " << s.indexAnswers << "\n";
  // Exit 1 means that nothing was found, not a failure: bad arguments return earlier through
  // usageError, and bad locations return 2.
  return s.hits > 0 ? 0 : 1;
}

const dvtool::Registration reg(
    {"search",
     "search FOLDER[;FOLDER...]... [--name PATTERN] [--words W1,W2] [--fields LIST|--objects LIST] [--case] "
     "[--whole] [--recursive] [--packages] [--password PW] [--extra] [--json] [--no-index] [--stats]",
     "find drawings by name, summary properties (--fields title,author,...,custom,all) or objects and tables "
     "(--objects text,mtext,dimensions,attdefs,attributes,inblocks,blocks,layers,linetypes,textstyles,dimstyles,all); "
     "exit 1 when nothing is found",
     run});

}  // namespace
