/*
 * Rebuilds untrusted HTML from a small set of tags and attributes for Qt's rich text. Safe scans
 * the markup left to right, copying text and dropping comments, declarations and processing
 * instructions. It uses ReadTag to split each tag into its name and attributes. A tag is written
 * again from those parts only when it is on the allow list, with each value requoted by Quoted and
 * each style checked by StyleSafe. Nothing of a tag is copied as raw text, and hidden-content tags
 * lose everything up to their closing tag.
 */
#include "RichText.h"

#include <QSet>
#include <QStringList>

namespace {
// Tags of text and layout that the toolkit's rich text knows and that load
// nothing.
const QSet<QString> &TextTags() {
    // A function-local static, built once on first use; names are matched in lowercase.
    static const QSet<QString> tags = {
        "a",      "abbr",   "address", "b",   "big",   "blockquote", "body",  "br",
        "center", "cite",   "code",    "dd",  "del",   "dfn",        "div",   "dl",
        "dt",     "em",     "font",    "h1",  "h2",    "h3",         "h4",    "h5",
        "h6",     "hr",     "html",    "i",   "ins",   "kbd",        "li",    "nobr",
        "ol",     "p",      "pre",     "q",   "s",     "samp",       "small", "span",
        "strike", "strong", "sub",     "sup", "table", "tbody",      "td",    "tfoot",
        "th",     "thead",  "tr",      "tt",  "u",     "ul",         "var",   "caption"};
    return tags;
}

// Tags whose content is no text either: dropped with it.
const QSet<QString> &HiddenContent() {
    static const QSet<QString> tags = {"style", "script", "title", "head", "object", "iframe"};
    return tags;
}

// "href" is not here: Safe keeps it only on "a".
const QSet<QString> &TextAttributes() {
    static const QSet<QString> names = {
        "align", "bgcolor", "border", "cellpadding", "cellspacing", "color",   "colspan",
        "dir",   "face",    "height", "id",          "name",        "rowspan", "size",
        "start", "title",   "type",   "valign",      "value",       "width",   "style"};
    return names;
}

// A style that could name a picture or another sheet, however spelt: url()
// and image properties, imports, and escapes or entities that could hide
// them.
bool StyleSafe(const QString &style) {
    // The check looks for substrings after lowercasing, so "background: URL(x)" fails. It also
    // turns away any style containing "image", such as "background-image", while "color: red"
    // passes.
    const QString s = style.toLower();
    for (const char *word : {"url", "image", "import", "\\", "&", "/*"})
        if (s.contains(QLatin1String(word))) return false;
    return true;
}

// Only ASCII letters and digits count, so in "<p:x>" the name is "p" and ":x" is read as an
// attribute.
bool NameChar(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QString Quoted(const QString &value) {
    QString out = value;
    // The value can then neither close its quotes nor end the tag: a"b becomes "a&quot;b".
    out.replace('"', "&quot;").replace('<', "&lt;").replace('>', "&gt;");
    return '"' + out + '"';
}

// Past the end of the tag that starts at i (its '>'), or -1 when it never
// ends; fills name, closing and attributes.
int ReadTag(const QString &html, int i, QString *name, bool *closing,
            QList<QPair<QString, QString>> *attributes) {
    const int n = html.size();
    int j = i + 1;
    *closing = j < n && html[j] == '/';
    if (*closing) ++j;
    const int start = j;
    while (j < n && NameChar(html[j]))
        ++j;
    *name = html.mid(start, j - start).toLower();
    for (;;) {
        // Slashes are skipped like spaces, so "<br/>" ends cleanly.
        while (j < n && (html[j].isSpace() || html[j] == '/'))
            ++j;
        if (j >= n) return -1;
        if (html[j] == '>') return j + 1;
        const int keyStart = j;
        while (j < n && !html[j].isSpace() && html[j] != '=' && html[j] != '>' && html[j] != '/')
            ++j;
        const QString key = html.mid(keyStart, j - keyStart).toLower();
        while (j < n && html[j].isSpace())
            ++j;
        QString value;
        if (j < n && html[j] == '=') {
            ++j;
            while (j < n && html[j].isSpace())
                ++j;
            // A quoted value may hold '>' (title="a>b"). An unclosed quote makes the whole tag
            // unterminated.
            if (j < n && (html[j] == '"' || html[j] == '\'')) {
                const QChar quote = html[j];
                const int end = html.indexOf(quote, j + 1);
                if (end < 0) return -1;
                value = html.mid(j + 1, end - j - 1);
                j = end + 1;
            } else {
                const int valueStart = j;
                while (j < n && !html[j].isSpace() && html[j] != '>')
                    ++j;
                value = html.mid(valueStart, j - valueStart);
            }
        }
        // An attribute without "=" is kept with an empty value. A stray "=" gives an empty key,
        // and that pair is dropped.
        if (!key.isEmpty()) attributes->append({key, value});
    }
}
} // namespace

QString RichText::Safe(const QString &html) {
    QString out;
    out.reserve(html.size());
    const int n = html.size();
    int i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c != '<') {
            out += c;
            ++i;
            continue;
        }
        // An unterminated comment swallows the rest of the input.
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf("-->", i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        // "<!DOCTYPE …>" and "<?xml …?>" are dropped up to the next '>'.
        if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?')) {
            const int end = html.indexOf('>', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        QString name;
        bool closing = false;
        QList<QPair<QString, QString>> attributes;
        const int next = ReadTag(html, i, &name, &closing, &attributes);
        // For example, "a < b" and "<1" both keep their '<' as the entity.
        if (name.isEmpty() || !name[0].isLetter()) {
            // Not a tag: a '<' of the text.
            out += "&lt;";
            ++i;
            continue;
        }
        if (next < 0) break; // a tag cut off at the end: nothing of it stays
        i = next;
        if (HiddenContent().contains(name)) {
            if (!closing) {
                // The content is skipped up to a case-insensitive "</name" and its '>', so
                // "<script>x</script>y" leaves "y". A closing tag standing alone is simply
                // dropped.
                const int end = html.indexOf("</" + name, i, Qt::CaseInsensitive);
                const int close = end < 0 ? -1 : html.indexOf('>', end);
                i = close < 0 ? n : close + 1;
            }
            continue;
        }
        // An unknown tag such as "img" is dropped, but the text around it stays.
        if (!TextTags().contains(name)) continue;
        out += '<';
        if (closing) out += '/';
        out += name;
        // Closing tags are written bare; any attributes they carried are dropped.
        if (!closing)
            for (const auto &attribute : qAsConst(attributes)) {
                const bool kept =
                    attribute.first == "href"
                        ? name == "a"
                        : TextAttributes().contains(attribute.first) &&
                              (attribute.first != "style" || StyleSafe(attribute.second));
                if (kept) out += ' ' + attribute.first + '=' + Quoted(attribute.second);
            }
        out += '>';
    }
    return out;
}
