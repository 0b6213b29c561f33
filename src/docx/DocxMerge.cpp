/*
 * Merges a Word template with the records of a MergeData into one document, lists a template's
 * merge field names and sets a package's title. Fields of the body and of headers and footers are
 * parsed into Node trees (MERGEFIELD, IF with nested fields) and replaced in the XML by
 * private-use markers that index a shared slot list. The changed parts are serialized and compiled
 * into Segments of literal XML and markers, which Render fills per record from a RenderState.
 * MergeTemplate then streams one copy of the body per record, each ending in a section, writes
 * header copies, and rewrites relations, content types and settings.
 */
#include "docx/DocxMerge.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

// Markers written into the XML where a record's text goes; U+E000 and U+E001 are private-use
// characters that no template holds.
const char kOpen[] = "\xEE\x80\x80";
const char kClose[] = "\xEE\x80\x81";

// Builds one marker: the opening character, the kind letter, the decimal argument, the closing
// character. Marker('F', 12) yields the opening character, "F12" and the closing character;
// Compile reads the letter and number back. Each bracket is three UTF-8 bytes, the width Compile
// skips.
std::string Marker(char kind, int arg = 0)
{
    return std::string(kOpen) + kind + std::to_string(arg) + kClose;
}

// A field as the template holds it: a merge field, an IF field (its operands and texts may
// hold further fields) or another field, which is left as it stands.
struct Node;
using NodePtr = std::shared_ptr<const Node>;

// A run of literal text and fields.
struct Piece
{
    QString text;
    // When set, the text is unused and the piece stands for this nested field, evaluated per
    // record.
    NodePtr field; // set: a field, not text
};
using Pieces = std::vector<Piece>;

struct Node
{
    // Merge and If are filled by the merge; every other field stays in the document as it is, and
    // inside an IF it evaluates to empty text.
    enum class Kind { Merge, If, Other };
    Kind kind = Kind::Other;
    QString name;     // Merge: the field name
    QString switches; // Merge: the instruction after the name
    // The IF operands and result texts, each a sequence of text and nested fields, so an operand
    // may itself be a MERGEFIELD.
    Pieces left, right, whenTrue, whenFalse; // If
    QString op;                              // If: = <> < > <= >=
};

// Joins text onto a trailing text piece, so a word built character by character stays one piece
// and only a field splits it; ParseField relies on this when it requires the IF word to be a
// single piece. Empty text adds nothing.
void AppendText(Pieces &pieces, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!pieces.empty() && !pieces.back().field)
        pieces.back().text += text;
    else
        pieces.push_back({text, nullptr});
}

// MERGEFIELD instruction: name and switches; an empty name when it is not a merge field.
Node ParseMergeField(const QString &instruction)
{
    // The name is either quoted (blanks allowed) or runs to the first blank or backslash; group 3
    // keeps the rest as switches. For MERGEFIELD NOMBRE \* Upper the name is NOMBRE and the
    // switches are " \* Upper". Case is ignored and the dot also matches line breaks.
    static const QRegularExpression re(
        QStringLiteral("^\\s*MERGEFIELD\\s+(?:\"([^\"]*)\"|([^\\s\\\\]+))(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(instruction);
    Node node;
    if (!m.hasMatch())
        return node;
    node.kind = Node::Kind::Merge;
    // Group 1 is null when the unquoted form matched; a quoted empty name leaves an empty name,
    // which turns the field into Other below.
    node.name = (m.captured(1).isNull() ? m.captured(2) : m.captured(1)).trimmed();
    node.switches = m.captured(3);
    if (node.name.isEmpty())
        node.kind = Node::Kind::Other;
    return node;
}

bool IsOperator(const QString &t)
{
    return t == QLatin1String("=") || t == QLatin1String("<>") || t == QLatin1String("<") ||
           t == QLatin1String(">") || t == QLatin1String("<=") || t == QLatin1String(">=");
}

// The words of an instruction: blanks separate them, double quotes enclose a text with blanks
// (and fields), a comparison operator is a word of its own also when written without blanks.
std::vector<std::pair<Pieces, bool>> Words(const Pieces &instruction)
{
    // Each word keeps its pieces, so a quoted text holding a nested field stays one word; the flag
    // tells the IF parser which word is the operator.
    std::vector<std::pair<Pieces, bool>> words; // the word, and whether it is an operator
    Pieces word;
    bool inWord = false, inQuotes = false, isOperator = false;
    const auto finish = [&] {
        if (inWord)
            words.emplace_back(std::move(word), isOperator);
        word.clear();
        inWord = isOperator = false;
    };
    for (const Piece &p : instruction) {
        // A nested field joins the current word; it closes a pending operator word first, so a
        // field written right after = starts a word of its own.
        if (p.field) {
            if (isOperator)
                finish();
            word.push_back(p);
            inWord = true;
            continue;
        }
        for (QChar c : p.text) {
            // Inside quotes blanks and < > = are text; only the closing quote ends quoting, and
            // the word goes on until a blank.
            if (inQuotes) {
                if (c == QLatin1Char('"'))
                    inQuotes = false;
                else
                    AppendText(word, QString(c));
            } else if (c.isSpace()) {
                finish();
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
                if (!isOperator)
                    finish();
                AppendText(word, QString(c));
                inWord = isOperator = true;
            } else {
                if (isOperator)
                    finish();
                // An opening quote marks the word as started even when nothing follows, so an
                // empty text "" still yields a word with no pieces and keeps its place among the
                // IF arguments.
                if (c == QLatin1Char('"'))
                    inQuotes = true;
                else
                    AppendText(word, QString(c));
                inWord = true;
            }
        }
    }
    // Closes the last word when the instruction ends without a blank.
    finish();
    return words;
}

// Nested fields contribute nothing, so only literal text is checked as the IF operator or as a
// switch.
QString PlainText(const Pieces &pieces)
{
    QString t;
    for (const Piece &p : pieces)
        t += p.field ? QString() : p.text;
    return t;
}

// The field of an instruction (its text and the fields nested in it).
Node ParseField(const Pieces &instruction)
{
    // Only an instruction without nested fields is tried as a MERGEFIELD; anything that is not one
    // is then tried as IF.
    bool nested = false;
    for (const Piece &p : instruction)
        nested = nested || p.field;
    if (!nested) {
        const Node merge = ParseMergeField(PlainText(instruction));
        if (merge.kind == Node::Kind::Merge)
            return merge;
    }
    auto words = Words(instruction);
    Node node;
    // An IF needs at least five words: IF as one plain piece, the left operand, an operator word,
    // the right operand and the true text. IF a = b "yes" gives left a, op =, right b, true yes
    // and an empty false text. Any other shape stays Other.
    if (words.size() < 5 || words[0].first.size() != 1 || words[0].first[0].field ||
        words[0].first[0].text.compare(QLatin1String("IF"), Qt::CaseInsensitive) != 0 ||
        !words[2].second)
        return node;
    node.op = PlainText(words[2].first);
    if (!IsOperator(node.op))
        return node;
    node.kind = Node::Kind::If;
    node.left = words[1].first;
    node.right = words[3].first;
    node.whenTrue = words[4].first;
    // A switch (\* MERGEFORMAT) is no false text.
    if (words.size() > 5 && !PlainText(words[5].first).startsWith(QLatin1Char('\\')))
        node.whenFalse = words[5].first;
    return node;
}

// Every merge field name of a field, nested ones included, in order.
void MergeNames(const Node &node, QStringList &names);
void MergeNames(const Pieces &pieces, QStringList &names)
{
    for (const Piece &p : pieces) {
        if (p.field)
            MergeNames(*p.field, names);
    }
}
// Collects depth first in the order left, right, true text, false text, so IF «A» = «B» yields A
// then B; duplicates are kept here and filtered in FieldScanner::scan.
void MergeNames(const Node &node, QStringList &names)
{
    if (node.kind == Node::Kind::Merge)
        names << node.name;
    MergeNames(node.left, names);
    MergeNames(node.right, names);
    MergeNames(node.whenTrue, names);
    MergeNames(node.whenFalse, names);
}

using FieldSpec = NodePtr;

// Upper-cases the first character and lower-cases the rest: mADRID becomes Madrid.
QString Capitalised(const QString &word)
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// One literal stretch of XML followed by the slot Render fills; kind 0 marks the final stretch,
// which has no slot.
struct Segment
{
    std::string text; // literal XML before the slot
    char kind = 0;    // 0: none; 'F' field, 'I' id, 'D' drawing id, 'R' relation, 'S' section,
                      // 'X' record suffix
    int arg = 0;
};

using Compiled = std::vector<Segment>;

// Splits serialized XML at each marker into Segments. For "<a>", Marker('I', 5), "</a>" the result
// is {"<a>", 'I', 5} and {"</a>", 0}. The loop always ends with a kind 0 segment holding the rest,
// empty when the XML ends in a marker. Markers written without a number carry 0.
Compiled Compile(const std::string &xml)
{
    Compiled out;
    size_t pos = 0;
    const size_t n = xml.size();
    while (pos <= n) {
        const size_t open = xml.find(kOpen, pos);
        Segment s;
        if (open == std::string::npos) {
            s.text = xml.substr(pos);
            out.push_back(std::move(s));
            break;
        }
        const size_t close = xml.find(kClose, open);
        s.text = xml.substr(pos, open - pos);
        // Skips the three bytes of each bracket; the code is the kind letter followed by its
        // number.
        const std::string code = xml.substr(open + 3, close - open - 3);
        s.kind = code.at(0);
        s.arg = std::stoi(code.substr(1));
        out.push_back(std::move(s));
        pos = close + 3;
    }
    return out;
}

// Raw format adds no indentation or line breaks, so the compiled text is exactly the XML and no
// whitespace enters w:t content.
std::string Serialize(const pugi::xml_node &node)
{
    std::ostringstream os;
    node.print(os, "", pugi::format_raw);
    return os.str();
}

std::string SerializeDocument(const pugi::xml_document &doc)
{
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw);
    return os.str();
}

// Escapes a value for element text: &, < and > become entities and bytes below 0x20 are dropped,
// so tabs and line breaks in a value vanish. Bytes of multi-byte UTF-8 characters are 0x80 or
// above and pass unchanged. Quotes are not escaped; F markers are only placed inside w:t text.
void AppendEscaped(std::string &out, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
}

// A part's XML, parsed and changed for the merge.
class Part
{
public:
    // parse_declaration keeps the XML declaration on save; parse_ws_pcdata_single keeps a text
    // node made only of blanks when it is the element's only child, so a w:t holding one space
    // survives. A parse failure throws TemplateDamaged with the template's name.
    Part(const QByteArray &bytes, const QString &templateName)
    {
        const pugi::xml_parse_result ok = m_doc.load_buffer(
            bytes.constData(), size_t(bytes.size()),
            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
        if (!ok)
            throw DocumentsError(documents::text::TemplateDamaged(templateName));
    }
    pugi::xml_document &doc() { return m_doc; }

private:
    pugi::xml_document m_doc;
};

// Runs of a paragraph in document order, leaving out those of paragraphs nested in it.
void CollectRuns(pugi::xml_node node, std::vector<pugi::xml_node> &runs)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char *name = c.name();
        if (std::strcmp(name, "w:r") == 0)
            runs.push_back(c);
        else if (std::strcmp(name, "w:p") != 0 && std::strcmp(name, "w:txbxContent") != 0)
            CollectRuns(c, runs);
    }
}

// Collects every paragraph and still descends into it, so a paragraph in a text box is listed
// after the paragraph holding the box, and each is scanned on its own.
void CollectParagraphs(pugi::xml_node node, std::vector<pugi::xml_node> &paragraphs)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (std::strcmp(c.name(), "w:p") == 0)
            paragraphs.push_back(c);
        CollectParagraphs(c, paragraphs);
    }
}

// The fields of a part: replaced by markers when `fields` collects the slots, only named
// when it is null.
class FieldScanner
{
public:
    // With slots null the scanner only collects names and leaves the XML unchanged; with slots it
    // also replaces each Merge or If field by a value run.
    FieldScanner(std::vector<FieldSpec> *slots, QStringList &names) : m_slots(slots), m_names(names)
    {
    }

    // Simple fields are handled first and complex ones paragraph by paragraph, which is not
    // document order; the noted parse offsets restore it. Names already in m_names, compared
    // without case, are skipped, so one scanner used over several parts lists each name once, in
    // its first spelling.
    void scan(pugi::xml_node root)
    {
        std::vector<pugi::xml_node> simple;
        CollectSimple(root, simple);
        for (pugi::xml_node f : simple)
            simpleField(f);
        std::vector<pugi::xml_node> paragraphs;
        CollectParagraphs(root, paragraphs);
        for (pugi::xml_node p : paragraphs)
            complexFields(p);
        // Names in the order they stand in the part.
        std::stable_sort(m_found.begin(), m_found.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &f : m_found) {
            bool known = false;
            for (const QString &n : m_names)
                known = known || n.compare(f.second, Qt::CaseInsensitive) == 0;
            if (!known)
                m_names << f.second;
        }
        m_found.clear();
    }

private:
    // Stops at a w:fldSimple without looking inside, so only outermost simple fields are
    // collected.
    static void CollectSimple(pugi::xml_node node, std::vector<pugi::xml_node> &out)
    {
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (std::strcmp(c.name(), "w:fldSimple") == 0)
                out.push_back(c);
            else
                CollectSimple(c, out);
        }
    }

    // Keys the name by the node's offset in the parsed text, which orders names by their place in
    // the part.
    void note(pugi::xml_node at, const QString &name)
    {
        m_found.emplace_back(at.offset_debug(), name);
    }

    // Puts a run with the value's marker before `before`, formatted as `format` (a w:r).
    void insertValue(pugi::xml_node before, pugi::xml_node format, const FieldSpec &spec)
    {
        const int slot = int(m_slots->size());
        m_slots->push_back(spec);
        pugi::xml_node run = before.parent().insert_child_before("w:r", before);
        if (pugi::xml_node rPr = format.child("w:rPr"))
            run.append_copy(rPr);
        pugi::xml_node t = run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.append_child(pugi::node_pcdata).set_value(Marker('F', slot).c_str());
    }

    // The field's merge names noted; false when it is no field the merge fills.
    bool noteField(pugi::xml_node at, const Node &field)
    {
        // Other fields are neither noted nor replaced; Merge and If fields note every merge name
        // they contain, nested ones included.
        if (field.kind == Node::Kind::Other)
            return false;
        QStringList names;
        MergeNames(field, names);
        for (const QString &n : names)
            note(at, n);
        return true;
    }

    void simpleField(pugi::xml_node f)
    {
        Pieces instruction;
        // The w:instr attribute becomes one text piece, so a simple field never has nested fields.
        AppendText(instruction, QString::fromUtf8(f.attribute("w:instr").value()));
        auto spec = std::make_shared<const Node>(ParseField(instruction));
        if (!noteField(f, *spec) || !m_slots)
            return;
        // The first run inside the simple field holds its shown result; when there is none, the
        // null node has no w:rPr and the value gets no formatting.
        pugi::xml_node format = f.find_child([](pugi::xml_node n) {
            return std::strcmp(n.name(), "w:r") == 0;
        });
        insertValue(f, format, spec);
        f.parent().remove_child(f);
    }

    // A complex field as it is read: its instruction with the fields nested in it.
    struct Open
    {
        size_t begin;
        Pieces instruction;
        bool separated = false;
        long shown = -1; // first run of the shown result
        bool inResult = false; // nested in the shown result of the field around it
    };

    // Follows w:fldChar begin, separate and end through the paragraph's runs with a stack for
    // nesting. The stack is local, so a field whose end lies in another paragraph is never closed
    // and stays as it is. Instruction text is gathered only before the innermost open field's
    // separator.
    void complexFields(pugi::xml_node p)
    {
        std::vector<pugi::xml_node> runs;
        CollectRuns(p, runs);
        std::vector<Open> stack;
        for (size_t i = 0; i < runs.size(); ++i) {
            for (pugi::xml_node c = runs[i].first_child(); c; c = c.next_sibling()) {
                const char *name = c.name();
                if (std::strcmp(name, "w:fldChar") == 0) {
                    const std::string type = c.attribute("w:fldCharType").value();
                    if (type == "begin") {
                        Open open{i, {}};
                        // A field begun after its outer field's separator belongs to the outer
                        // field's shown result.
                        open.inResult = !stack.empty() && stack.back().separated;
                        stack.push_back(std::move(open));
                    } else if (type == "separate" && !stack.empty()) {
                        stack.back().separated = true;
                    } else if (type == "end" && !stack.empty()) {
                        Open field = std::move(stack.back());
                        stack.pop_back();
                        // Only an outermost field is replaced; the whole range of runs from its
                        // begin to its end goes.
                        if (stack.empty()) {
                            complexField(runs, field.begin, i, field.shown,
                                         ParseField(field.instruction));
                        } else if (!field.inResult && !stack.back().separated) {
                            Piece nested;
                            nested.field =
                                std::make_shared<const Node>(ParseField(field.instruction));
                            stack.back().instruction.push_back(std::move(nested));
                        }
                    }
                } else if (std::strcmp(name, "w:instrText") == 0 && !stack.empty() &&
                           !stack.back().separated) {
                    AppendText(stack.back().instruction, QString::fromUtf8(c.text().get()));
                } else if (std::strcmp(name, "w:t") == 0 && stack.size() == 1 &&
                           stack.back().separated && stack.back().shown < 0) {
                    stack.back().shown = long(i);
                }
            }
        }
    }

    // The value run goes before the begin run, formatted like the first shown run or, without one,
    // like the begin run; then every run from begin to end is removed, with any text or nested
    // fields between them.
    void complexField(const std::vector<pugi::xml_node> &runs, size_t begin, size_t end,
                      long shown, Node field)
    {
        if (!noteField(runs[begin], field) || !m_slots)
            return;
        insertValue(runs[begin], runs[shown >= 0 ? size_t(shown) : begin],
                    std::make_shared<const Node>(std::move(field)));
        for (size_t i = begin; i <= end; ++i)
            runs[i].parent().remove_child(runs[i]);
    }

    std::vector<FieldSpec> *m_slots;
    QStringList &m_names;
    std::vector<std::pair<ptrdiff_t, QString>> m_found;
};

// Relationships of a part: id -> (type, target).
struct Relation
{
    std::string id, type, target;
};

// An unreadable relationships part gives an empty list, so no header or footer reference resolves
// and all of them stay shared and unmerged.
std::vector<Relation> ReadRelations(const QByteArray &bytes)
{
    std::vector<Relation> rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return rels;
    for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
        rels.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                        r.attribute("Target").value()});
    return rels;
}

// word/document.xml gives word/_rels/document.xml.rels; a name without a slash gives
// _rels/<name>.rels.
QString RelsPathOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

bool EndsWith(const std::string &s, const char *tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Drops paragraph ids, marks ids for renumbering and bookmark names for their record suffix.
void MarkIds(pugi::xml_node node, int &maxId, int &maxDrawing)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        c.remove_attribute("w14:paraId");
        c.remove_attribute("w14:textId");
        const char *name = c.name();
        const bool note = std::strcmp(name, "w:footnoteReference") == 0 ||
                          std::strcmp(name, "w:endnoteReference") == 0;
        if (pugi::xml_attribute id = c.attribute("w:id"); id && !note) {
            const int value = id.as_int();
            maxId = std::max(maxId, value);
            id.set_value(Marker('I', value).c_str());
        }
        if (std::strcmp(name, "w:bookmarkStart") == 0) {
            if (pugi::xml_attribute bm = c.attribute("w:name"))
                bm.set_value((std::string(bm.value()) + Marker('X')).c_str());
        }
        if (std::strcmp(name, "wp:docPr") == 0) {
            if (pugi::xml_attribute id = c.attribute("id")) {
                maxDrawing = std::max(maxDrawing, id.as_int());
                id.set_value(Marker('D').c_str());
            }
        }
        MarkIds(c, maxId, maxDrawing);
    }
}

struct HeaderCopy
{
    QString part;        // original part name ("word/header1.xml")
    std::string relId;   // its relation id in the main part
    std::string relType; // relation type
    QString contentType; // content type of the part
    Compiled xml;
};

// Everything Render needs while writing; record, last and drawing change as rendering proceeds.
struct RenderState
{
    const MergeData *data = nullptr;
    const std::vector<FieldSpec> *slots = nullptr;
    QHash<QString, int> columns; // data column of each field name, in capitals
    int record = 0;
    // Set to maxId + 1, so record r's ids lie from r times the stride to that plus maxId and never
    // meet another record's.
    int idStride = 1;
    // Last drawing id handed out; each D marker takes the next one, across header copies and all
    // records.
    int drawing = 0;
    const Compiled *section = nullptr; // the section properties of one record
    // True for the last record, whose section properties come from the body-level w:sectPr instead
    // of its own S marker.
    bool last = false;
    // relIds[k][r] is the relation id of header copy k for record r.
    std::vector<std::vector<std::string>> relIds; // per header copy, per record
};

QString Evaluate(const Node &field, const RenderState &st);

QString Evaluate(const Pieces &pieces, const RenderState &st)
{
    QString out;
    for (const Piece &p : pieces)
        out += p.field ? Evaluate(*p.field, st) : p.text;
    return out;
}

// A comparison of the IF field: as numbers when both sides are numbers, else as texts.
bool Compare(const QString &a, const QString &op, const QString &b)
{
    bool na = false, nb = false;
    const double x = a.trimmed().toDouble(&na);
    const double y = b.trimmed().toDouble(&nb);
    const int order = na && nb ? (x < y ? -1 : x > y ? 1 : 0) : a.compare(b);
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    return order >= 0;
}

// A record's value without the blanks a fixed-width field leaves after it.
QString RecordValue(const RenderState &st, const QString &name)
{
    const int column = st.columns.value(name.toUpper(), -1);
    if (column < 0)
        return QString();
    const QString &value = st.data->records[st.record][column];
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1).isSpace())
        --n;
    return value.left(n);
}

// An IF evaluates both operands fully, each merge field with its own switches, then only the
// chosen text.
QString Evaluate(const Node &field, const RenderState &st)
{
    switch (field.kind) {
    case Node::Kind::Merge:
        return docx::ApplySwitches(RecordValue(st, field.name), field.switches);
    case Node::Kind::If:
        return Compare(Evaluate(field.left, st), field.op, Evaluate(field.right, st))
                   ? Evaluate(field.whenTrue, st)
                   : Evaluate(field.whenFalse, st);
    case Node::Kind::Other:
        break;
    }
    return QString();
}

void Render(const Compiled &c, RenderState &st, std::string &out)
{
    for (const Segment &s : c) {
        out += s.text;
        switch (s.kind) {
        case 'F':
            AppendEscaped(out, Evaluate(*(*st.slots)[size_t(s.arg)], st));
            break;
        case 'I':
            out += std::to_string(s.arg + st.record * st.idStride);
            break;
        case 'D':
            out += std::to_string(++st.drawing);
            break;
        case 'R':
            out += st.relIds[size_t(s.arg)][size_t(st.record)];
            break;
        case 'X':
            out += "_" + std::to_string(st.record + 1);
            break;
        case 'S':
            if (!st.last)
                Render(*st.section, st, out);
            break;
        default:
            break;
        }
    }
}

// Only Override entries are searched; a part typed through a Default extension entry gives empty
// text.
QString ContentTypeOf(const pugi::xml_document &types, const QString &part)
{
    const std::string name = "/" + part.toStdString();
    for (pugi::xml_node o : types.child("Types").children("Override")) {
        if (name == o.attribute("PartName").value())
            return QString::fromUtf8(o.attribute("ContentType").value());
    }
    return QString();
}

QByteArray ToBytes(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

// Applies a MERGEFIELD's switches: \* Upper, Lower, Caps or FirstCap change case, \b adds a text
// before and \f a text after, both only when the value is not empty. Quoted tokens are never
// switches, only arguments. The value garcía lópez with \* Caps \b "Sr. " gives Sr. García López.
// Other switches change nothing.
QString docx::ApplySwitches(const QString &value, const QString &instruction)
{
    // Tokens: quoted texts, switches and words.
    static const QRegularExpression token(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList tokens;
    QList<bool> quoted;
    for (auto it = token.globalMatch(instruction); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        quoted << !m.captured(1).isNull();
        tokens << (m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    QString text = value;
    QString before, after;
    for (int i = 0; i < tokens.size(); ++i) {
        if (quoted[i])
            continue;
        const QString sw = tokens[i].toLower();
        const QString next = i + 1 < tokens.size() ? tokens[i + 1] : QString();
        if (sw == QLatin1String("\\*")) {
            const QString format = next.toLower();
            if (format == QLatin1String("upper")) {
                text = text.toUpper();
            } else if (format == QLatin1String("lower")) {
                text = text.toLower();
            } else if (format == QLatin1String("caps")) {
                static const QRegularExpression word(QStringLiteral("\\w+"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
                QString out = text;
                // Each word is replaced at its own position in a copy, so the characters between
                // words stay as they are.
                for (auto it = word.globalMatch(text); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    out.replace(m.capturedStart(), m.capturedLength(), Capitalised(m.captured()));
                }
                text = out;
            } else if (format == QLatin1String("firstcap")) {
                text = Capitalised(text);
            }
            ++i;
        } else if (sw == QLatin1String("\\b")) {
            before = next;
            ++i;
        } else if (sw == QLatin1String("\\f")) {
            after = next;
            ++i;
        }
    }
    if (text.isEmpty())
        return text;
    return before + text + after;
}

// Sets dc:title in docProps/core.xml. When the part is missing or has no cp:coreProperties root, a
// new one is built with declaration and namespaces. Only when the package had no core part are a
// package relationship, with the fixed id rIdSmCore, and a content type override added.
void docx::SetDocumentTitle(DocxPackage &package, const QString &title)
{
    const QString coreName = QStringLiteral("docProps/core.xml");
    const std::string value = title.toStdString();
    pugi::xml_document core;
    if (package.contains(coreName)) {
        const QByteArray bytes = package.part(coreName);
        core.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default |
                                                                      pugi::parse_declaration);
    }
    pugi::xml_node root = core.child("cp:coreProperties");
    if (!root) {
        core.reset();
        pugi::xml_node decl = core.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        root = core.append_child("cp:coreProperties");
        root.append_attribute("xmlns:cp") =
            "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
        root.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
        root.append_attribute("xmlns:dcterms") = "http://purl.org/dc/terms/";
        root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    }
    pugi::xml_node node = root.child("dc:title");
    if (!node)
        node = root.prepend_child("dc:title");
    node.text().set(value.c_str());
    // Read before setPart, which makes the part exist.
    const bool added = !package.contains(coreName);
    package.setPart(coreName, ToBytes(SerializeDocument(core)));
    if (!added)
        return;

    pugi::xml_document rels;
    const QByteArray relsBytes = package.part(QStringLiteral("_rels/.rels"));
    rels.load_buffer(relsBytes.constData(), size_t(relsBytes.size()),
                     pugi::parse_default | pugi::parse_declaration);
    // Without a Relationships root, or below a Types root, the respective part is left as it was.
    if (pugi::xml_node r = rels.child("Relationships")) {
        pugi::xml_node rel = r.append_child("Relationship");
        rel.append_attribute("Id") = "rIdSmCore";
        rel.append_attribute("Type") = "http://schemas.openxmlformats.org/package/2006/"
                                       "relationships/metadata/core-properties";
        rel.append_attribute("Target") = "docProps/core.xml";
        package.setPart(QStringLiteral("_rels/.rels"), ToBytes(SerializeDocument(rels)));
    }
    pugi::xml_document types;
    const QByteArray typesBytes = package.part(QStringLiteral("[Content_Types].xml"));
    types.load_buffer(typesBytes.constData(), size_t(typesBytes.size()),
                      pugi::parse_default | pugi::parse_declaration);
    if (pugi::xml_node t = types.child("Types")) {
        pugi::xml_node o = t.append_child("Override");
        o.append_attribute("PartName") = "/docProps/core.xml";
        o.append_attribute("ContentType") =
            "application/vnd.openxmlformats-package.core-properties+xml";
        package.setPart(QStringLiteral("[Content_Types].xml"), ToBytes(SerializeDocument(types)));
    }
}

// Scans the main part first, then each header and footer part matched by name in package order,
// with one scanner so each name appears once across parts. No XML of the package is changed.
QStringList docx::TemplateFieldNames(const DocxPackage &templ, const QString &templateName)
{
    QStringList names;
    FieldScanner scanner(nullptr, names);
    Part main(templ.part(QStringLiteral("word/document.xml")), templateName);
    scanner.scan(main.doc());
    for (const QString &name : templ.names()) {
        static const QRegularExpression re(QStringLiteral("^word/(header|footer)[^/]*\\.xml$"));
        if (re.match(name).hasMatch()) {
            Part part(templ.part(name), templateName);
            scanner.scan(part.doc());
        }
    }
    return names;
}

DocxPackage docx::MergeTemplate(const DocxPackage &templ, const QString &templateName,
                                const MergeData &data, const QString &scratchFile)
{
    // The output starts as a copy of every template part; the steps below replace, add or remove
    // parts.
    DocxPackage out = templ;
    const QString mainName = QStringLiteral("word/document.xml");
    const QString mainRels = RelsPathOf(mainName);
    Part main(templ.part(mainName), templateName);
    pugi::xml_node body = main.doc().child("w:document").child("w:body");
    if (!body)
        throw DocumentsError(documents::text::TemplateDamaged(templateName));

    pugi::xml_document types;
    const QByteArray typesBytes = templ.part(QStringLiteral("[Content_Types].xml"));
    if (!types.load_buffer(typesBytes.constData(), size_t(typesBytes.size())))
        throw DocumentsError(documents::text::TemplateDamaged(templateName));

    // Fields of the body become slots.
    std::vector<FieldSpec> slots;
    QStringList names;
    // Replaces every Merge and If field of the body by an F marker in this DOM; slots then hold
    // their Node trees by marker number.
    FieldScanner(&slots, names).scan(body);

    // Headers and footers: those with merge fields get a copy per record.
    const std::vector<Relation> relations = ReadRelations(templ.part(mainRels));
    std::vector<HeaderCopy> copies;
    int maxId = 0, maxDrawing = 0;
    std::vector<pugi::xml_node> references;
    // References include those of the final w:sectPr and of any paragraph-level section
    // properties.
    for (const pugi::xpath_node &x : body.select_nodes(".//w:headerReference | .//w:footerReference"))
        references.push_back(x.node());
    std::vector<std::unique_ptr<Part>> headerParts;
    for (pugi::xml_node ref : references) {
        const std::string rid = ref.attribute("r:id").value();
        int index = -1;
        // A relation id already copied reuses that copy, so sections sharing a header share its
        // copies.
        for (size_t k = 0; k < copies.size(); ++k) {
            if (copies[k].relId == rid)
                index = int(k);
        }
        if (index < 0) {
            const auto rel = std::find_if(relations.begin(), relations.end(),
                                          [&rid](const Relation &r) { return r.id == rid; });
            // A reference to an unknown relation id is left as it is.
            if (rel == relations.end())
                continue;
            // The target is taken as relative to word/.
            const QString partName = QStringLiteral("word/") + QString::fromStdString(rel->target);
            auto part = std::make_unique<Part>(templ.part(partName), templateName);
            const size_t before = slots.size();
            FieldScanner(&slots, names).scan(part->doc());
            // This parsed DOM is discarded, so the output keeps the template part unaltered and
            // the reference keeps its template id.
            if (slots.size() == before)
                continue; // no merge field: shared by every section
            // Header ids share maxId and maxDrawing with the body, so the stride covers both.
            MarkIds(part->doc(), maxId, maxDrawing);
            HeaderCopy copy;
            copy.part = partName;
            copy.relId = rid;
            copy.relType = rel->type;
            copy.contentType = ContentTypeOf(types, partName);
            headerParts.push_back(std::move(part));
            copies.push_back(std::move(copy));
            index = int(copies.size() - 1);
        }
        // R marker with the copy's index; Render writes the id of that copy for the current
        // record.
        ref.attribute("r:id").set_value(Marker('R', index).c_str());
    }
    for (size_t k = 0; k < copies.size(); ++k)
        copies[k].xml = Compile(SerializeDocument(headerParts[k]->doc()));

    // Marked after the headers, so maxId is the highest id of all merged parts when the stride is
    // set.
    MarkIds(body, maxId, maxDrawing);

    // The body's own section properties close every record's section; the page break between
    // records is the default start of a section.
    pugi::xml_node finalSect = body.last_child();
    while (finalSect && finalSect.type() != pugi::node_element)
        finalSect = finalSect.previous_sibling();
    if (!finalSect || std::strcmp(finalSect.name(), "w:sectPr") != 0)
        finalSect = body.append_child("w:sectPr");
    // Without w:type every section takes the default start, so each record ends with the break the
    // comment above relies on.
    finalSect.remove_child("w:type");
    // Compiled with its markers, then removed so the record content does not hold it; it is
    // rendered inside each record but the last, and once at the end.
    const Compiled section = Compile(Serialize(finalSect));
    body.remove_child(finalSect);

    pugi::xml_node last = body.last_child();
    while (last && last.type() != pugi::node_element)
        last = last.previous_sibling();
    // When the body ends in a table or has no paragraph, an empty paragraph is appended to carry
    // the section break.
    if (!last || std::strcmp(last.name(), "w:p") != 0)
        last = body.append_child("w:p");
    pugi::xml_node pPr = last.child("w:pPr");
    if (!pPr)
        pPr = last.prepend_child("w:pPr");
    // In w:pPr the schema places w:sectPr before w:pPrChange, so the marker goes ahead of a
    // tracked change; otherwise it goes last.
    if (pugi::xml_node change = pPr.child("w:pPrChange"))
        pPr.insert_child_before(pugi::node_pcdata, change).set_value(Marker('S').c_str());
    else
        pPr.append_child(pugi::node_pcdata).set_value(Marker('S').c_str());

    // The remaining body children, serialized and compiled, are the content written once per
    // record.
    std::string content;
    for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling())
        content += Serialize(c);
    const Compiled record = Compile(content);
    while (body.first_child())
        body.remove_child(body.first_child());
    // The emptied body holds one B marker; splitting the serialized document there gives the text
    // before and after the records.
    body.append_child(pugi::node_pcdata).set_value(Marker('B').c_str());
    const std::string whole = SerializeDocument(main.doc());
    const std::string bodyMarker = Marker('B');
    const size_t at = whole.find(bodyMarker);

    RenderState st;
    st.data = &data;
    st.slots = &slots;
    for (int i = data.fields.size() - 1; i >= 0; --i)
        st.columns.insert(data.fields[i].toUpper(), i); // the first of a name wins
    // For maxId 7 the stride is 8: record 0 keeps ids 0 to 7, record 1 uses 8 to 15.
    st.idStride = maxId + 1;
    // Drawing ids continue above the template's highest, through header copies first and then the
    // records.
    st.drawing = maxDrawing;
    st.section = &section;

    // Header and footer copies: one part per distinct merged text (a header whose fields hold
    // the same values for every record is written once), their relations and content types.
    const int records = int(data.records.size());
    std::string newRelations, newTypes;
    for (size_t k = 0; k < copies.size(); ++k) {
        const HeaderCopy &copy = copies[k];
        const QByteArray ownRels = templ.part(RelsPathOf(copy.part));
        std::unordered_map<std::string, std::string> written;
        // At least one entry, so a section can still be rendered when there is no record.
        std::vector<std::string> ids(size_t(std::max(records, 1)));
        // Every record's header is rendered; identical XML reuses the part and id already written.
        // With three records whose header fields hold the same values, copy 0 is written once as
        // smh0_1.xml and all three use rIdSm0x1. Parts whose name contains footer are named smf
        // instead.
        for (int r = 0; r < records; ++r) {
            st.record = r;
            std::string xml;
            Render(copy.xml, st, xml);
            auto found = written.find(xml);
            if (found == written.end()) {
                const std::string n = std::to_string(written.size() + 1);
                const std::string file =
                    (copy.part.contains(QLatin1String("footer")) ? "smf" : "smh") +
                    std::to_string(k) + "_" + n + ".xml";
                const std::string id = "rIdSm" + std::to_string(k) + "x" + n;
                const QString partName = QStringLiteral("word/") + QString::fromStdString(file);
                out.setPart(partName, ToBytes(xml));
                // The copy gets the original's own relationships, so images and links in it still
                // resolve.
                if (!ownRels.isEmpty())
                    out.setPart(RelsPathOf(partName), ownRels);
                newRelations += "<Relationship Id=\"" + id + "\" Type=\"" + copy.relType +
                                "\" Target=\"" + file + "\"/>";
                newTypes += "<Override PartName=\"/word/" + file + "\" ContentType=\"" +
                            copy.contentType.toStdString() + "\"/>";
                found = written.emplace(std::move(xml), id).first;
            }
            ids[size_t(r)] = found->second;
        }
        if (records == 0)
            ids[0] = copy.relId;
        st.relIds.push_back(std::move(ids));
        // The original header part and its relationships leave the output; the main relationships
        // drop its relation further below.
        out.removePart(copy.part);
        out.removePart(RelsPathOf(copy.part));
    }

    // The main part is streamed to this file instead of being built in memory.
    QFile scratch(scratchFile);
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DocumentsError(documents::text::OutputNotWritable(scratchFile, scratch.errorString()));
    std::string chunk = whole.substr(0, at);
    for (int r = 0; r < records; ++r) {
        st.record = r;
        st.last = r + 1 == records;
        Render(record, st, chunk);
        // Once more than 1 << 20 bytes (1,048,576) are buffered they are written and the buffer
        // cleared, bounding memory for large merges.
        if (chunk.size() > (1 << 20)) {
            scratch.write(chunk.data(), qint64(chunk.size()));
            chunk.clear();
        }
    }
    // The closing section is rendered with the last record's index, so its ids and header
    // references are the last record's; with no record it uses record 0.
    if (records == 0)
        st.last = true;
    st.record = std::max(0, records - 1);
    Render(section, st, chunk);
    chunk += whole.substr(at + bodyMarker.size());
    // A short write or a failed flush throws OutputNotWritable with the file's error text.
    if (scratch.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()) ||
        !scratch.flush())
        throw DocumentsError(documents::text::OutputNotWritable(scratchFile, scratch.errorString()));
    scratch.close();
    out.setPartFile(mainName, scratchFile);

    // Relations of the main part: the copied originals go, the copies come.
    pugi::xml_document rels;
    const QByteArray relsBytes = templ.part(mainRels);
    rels.load_buffer(relsBytes.constData(), size_t(relsBytes.size()));
    pugi::xml_node relsRoot = rels.child("Relationships");
    for (const HeaderCopy &copy : copies) {
        if (pugi::xml_node r = relsRoot.find_child_by_attribute("Relationship", "Id",
                                                                copy.relId.c_str()))
            relsRoot.remove_child(r);
    }
    // The new relations are already XML text, so they replace a placeholder in the serialized part
    // instead of being built as nodes.
    relsRoot.append_child(pugi::node_pcdata).set_value(Marker('N').c_str());
    std::string relsXml = SerializeDocument(rels);
    relsXml.replace(relsXml.find(Marker('N')), Marker('N').size(), newRelations);
    out.setPart(mainRels, ToBytes(relsXml));

    // Content types: the originals of the copies go, a template becomes a document.
    pugi::xml_node typesRoot = types.child("Types");
    for (const HeaderCopy &copy : copies) {
        const std::string name = "/" + copy.part.toStdString();
        if (pugi::xml_node o = typesRoot.find_child_by_attribute("Override", "PartName",
                                                                 name.c_str()))
            typesRoot.remove_child(o);
    }
    // A template's main content type is renamed to the document type, so the result is a document,
    // not a template.
    for (pugi::xml_node o : typesRoot.children("Override")) {
        std::string type = o.attribute("ContentType").value();
        const std::string from = "wordprocessingml.template.main+xml";
        if (const size_t p = type.find(from); p != std::string::npos) {
            type.replace(p, from.size(), "wordprocessingml.document.main+xml");
            o.attribute("ContentType").set_value(type.c_str());
        }
    }
    typesRoot.append_child(pugi::node_pcdata).set_value(Marker('N').c_str());
    std::string typesXml = SerializeDocument(types);
    typesXml.replace(typesXml.find(Marker('N')), Marker('N').size(), newTypes);
    out.setPart(QStringLiteral("[Content_Types].xml"), ToBytes(typesXml));

    // Settings: no mail merge any more.
    const QString settingsName = QStringLiteral("word/settings.xml");
    // Without settings nothing changes here. Otherwise w:mailMerge is removed so the document
    // keeps no link to a data source, and settings relations to a mail-merge source, header source
    // or recipient data are dropped.
    if (templ.contains(settingsName)) {
        Part settings(templ.part(settingsName), templateName);
        pugi::xml_node root = settings.doc().child("w:settings");
        root.remove_child("w:mailMerge");
        out.setPart(settingsName, ToBytes(SerializeDocument(settings.doc())));
        const QString settingsRels = RelsPathOf(settingsName);
        if (templ.contains(settingsRels)) {
            pugi::xml_document sr;
            const QByteArray b = templ.part(settingsRels);
            sr.load_buffer(b.constData(), size_t(b.size()));
            pugi::xml_node rootRels = sr.child("Relationships");
            // Collected first and removed after the loop, so removal does not cut the iteration
            // short.
            std::vector<pugi::xml_node> drop;
            for (pugi::xml_node r : rootRels.children("Relationship")) {
                const std::string type = r.attribute("Type").value();
                if (EndsWith(type, "/mailMergeSource") ||
                    EndsWith(type, "/mailMergeHeaderSource") ||
                    EndsWith(type, "/recipientData"))
                    drop.push_back(r);
            }
            for (pugi::xml_node r : drop)
                rootRels.remove_child(r);
            out.setPart(settingsRels, ToBytes(SerializeDocument(sr)));
        }
    }
    return out;
}
