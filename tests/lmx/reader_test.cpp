// The pull reader: walking, namespaces and tokens, values with their
// whitespace modes and references, skipping, capture, limits and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/lmx/reader.h"
#include "platform/lmx/text.h"
#include "tests/support/TestSupport.h"

using namespace lmx;

namespace {

// Rows of {id, prefix, namespace URI}, ended by a row of nulls. The namespace test below binds the
// first URI under the prefix rel, not r, and still gets id 1000, so the mapping goes by URI.
const c_ns_row ns_table[] = {
    {1000, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {1001, "", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {0, nullptr, nullptr},
};

// Rows of {namespace id, local name, its length, token}; the last row, with TOKEN_NO_MATCH, ends
// the table. workbook has no row, so it matches nothing.
const c_token_row element_tokens[] = {
    {1001, "sheets", 6, 20},
    {1001, "sheet", 5, 21},
    {1001, "definedName", 11, 22},
    {0, nullptr, 0, TOKEN_NO_MATCH},
};

// Unprefixed attributes are in no namespace, hence NS_ID_NONE, while r:id needs the id of its URI.
const c_token_row attribute_tokens[] = {
    {NS_ID_NONE, "name", 4, 30},
    {NS_ID_NONE, "sheetId", 7, 31},
    {1000, "id", 2, 32},
    {0, nullptr, 0, TOKEN_NO_MATCH},
};

// A flat trace of a whole document: "<name", "@attr=value", "text:...", ">".
std::vector<std::string> trace(const std::string& xml, elmx_error* error = nullptr) {
    c_xml_reader_memory reader(xml.data(), xml.size());
    std::vector<std::string> out;
    // read_prolog leaves the reader on the root, so ev starts as EV_ELEMENT and the root is traced
    // like any element met later.
    elmx_error e = reader.read_prolog();
    reader_event ev = EV_ELEMENT;
    while (e == ELMX_OK && ev != EV_END_OF_INPUT) {
        if (ev == EV_ELEMENT) {
            out.push_back("<" + std::string(reader.name()));
            while (reader.next_attribute()) {
                std::string_view v;
                // A failing value stops the attribute loop, and the check of e below then keeps
                // next_content from running, so the error returned is the first one.
                if ((e = reader.attribute_value(v, WS_PRESERVE)) != ELMX_OK) break;
                out.push_back("@" + std::string(reader.attribute_name()) + "=" + std::string(v));
            }
        } else if (ev == EV_END_TAG) {
            out.push_back(">");
        } else if (ev == EV_TEXT) {
            // Text events are recorded without their content.
            out.push_back("text");
        }
        if (e == ELMX_OK) e = reader.next_content(ev);
    }
    // finish() checks what follows the root and runs only when the walk ended cleanly at the end
    // of input.
    if (e == ELMX_OK) e = reader.finish();
    if (error) *error = e;
    return out;
}

// trace always writes *error, so e is set on every path.
elmx_error first_error(const std::string& xml) {
    elmx_error e;
    trace(xml, &e);
    return e;
}

}  // namespace

TEST(LmxReader, WalksElementsAttributesAndEnds) {
    elmx_error e;
    // The comments and the PI around the root give no events, and the self-closed <b/> gives both
    // a start and an end, as the ">" after "<b" shows.
    auto t = trace("<?xml version=\"1.0\"?>\n<!-- c --><?pi x?><a x='1' y=\"2\"><b/>t<c>u</c></a>\n<!-- end -->", &e);
    EXPECT_EQ(e, ELMX_OK);
    std::vector<std::string> want = {"<a", "@x=1", "@y=2", "<b", ">", "text", "<c", "text", ">", ">"};
    EXPECT_EQ(t, want);
    // Attributes written plainly and otherwise read alike.
    t = trace("<a b=\"1\" c='2' d=\"x&amp;y\"><e f=\"\" g=\"a b\"/><e\nf=\"3\" /></a>", &e);
    EXPECT_EQ(e, ELMX_OK);
    want = {"<a", "@b=1", "@c=2", "@d=x&y", "<e", "@f=", "@g=a b", ">", "<e", "@f=3", ">", ">"};
    EXPECT_EQ(t, want);
}

TEST(LmxReader, MapsNamespacesOntoUnitIdsAndMatchesTokens) {
    std::string xml =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:x=\"urn:other\"><sheets><sheet name=\"S\" sheetId=\"1\" rel:id=\"rId1\" x:q=\"z\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"false\"/></sheets>"
        "<x:ext/><other xmlns=\"\"/></workbook>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader.set_ns_map(ns_table);
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    // The default namespace binds the second URI of ns_table, which maps to 1001.
    EXPECT_EQ(reader.ns_id(), 1001u);
    EXPECT_EQ(reader.local_name(), "workbook");
    // workbook has no row in element_tokens, so it gets TOKEN_NO_MATCH.
    EXPECT_EQ(reader.match(element_tokens), TOKEN_NO_MATCH);
    reader_event ev;
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(ev, EV_ELEMENT);
    EXPECT_EQ(reader.match(element_tokens), 20u);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.match(element_tokens), 21u);
    // Depth counts workbook as 1, sheets as 2 and sheet as 3.
    EXPECT_EQ(reader.depth(), 3u);
    EXPECT_TRUE(reader.is_empty_element());
    std::vector<std::pair<uint32_t, uint32_t>> attrs;  // {ns id, token}
    while (reader.next_attribute()) attrs.emplace_back(reader.attribute_ns_id(), reader.match_attribute(attribute_tokens));
    // Unprefixed name and sheetId get NS_ID_NONE; rel:id maps by its URI to 1000; the URI of x:q
    // has no row, giving NS_ID_UNMAPPED; xsi:nil gets NS_ID_XSI though the table has no row for
    // it.
    std::vector<std::pair<uint32_t, uint32_t>> want = {
        {NS_ID_NONE, 30}, {NS_ID_NONE, 31}, {1000, 32}, {NS_ID_UNMAPPED, TOKEN_NO_MATCH}, {NS_ID_XSI, TOKEN_NO_MATCH}};
    EXPECT_EQ(attrs, want);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);  // </sheet> (self-closed)
    EXPECT_EQ(ev, EV_END_TAG);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);  // </sheets>
    EXPECT_EQ(ev, EV_END_TAG);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.prefix(), "x");
    EXPECT_EQ(reader.ns_id(), NS_ID_UNMAPPED);
    EXPECT_EQ(reader.ns_uri(), "urn:other");
    // skip_element passes over x:ext whole, so the next event is the sibling after it.
    ASSERT_EQ(reader.skip_element(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.local_name(), "other");
    EXPECT_EQ(reader.ns_id(), NS_ID_NONE);  // default namespace undeclared
    EXPECT_EQ(reader.ns_uri(), "");
    ASSERT_EQ(reader.skip_element(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(ev, EV_END_TAG);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(ev, EV_END_OF_INPUT);
    EXPECT_EQ(reader.finish(), ELMX_OK);
}

// WS_REPLACE turns tabs and line breaks, from references too, into spaces but keeps runs, so "x
// y" stays; WS_COLLAPSE also trims the ends and joins runs, so "   " gives an empty value.
// attribute_raw_value returns the bytes between the quotes untouched, references included.
TEST(LmxReader, AttributeValuesWithReferencesAndWhitespaceModes) {
    struct Case {
        const char* raw;   // between the quotes
        ws_mode mode;
        const char* want;
    };
    const Case cases[] = {
        {" 7 ", WS_PRESERVE, " 7 "},
        {" 7 ", WS_COLLAPSE, "7"},
        {"a&amp;b&lt;&gt;&quot;&apos;", WS_PRESERVE, "a&b<>\"'"},
        {"&#65;&#x42;&#x20AC;&#128512;", WS_PRESERVE, "AB\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\tb\nc\r\nd", WS_PRESERVE, "a b c d"},        // literal TAB/LF/CR/CRLF normalise to spaces
        {"a&#9;b&#10;c&#13;d", WS_PRESERVE, "a\tb\nc\rd"}, // references keep them
        {"a&#9;b&#10;c", WS_REPLACE, "a b c"},
        {"  a &#9; b  c ", WS_COLLAPSE, "a b c"},
        {"", WS_COLLAPSE, ""},
        {"   ", WS_COLLAPSE, ""},
        {"x  y", WS_REPLACE, "x  y"},
    };
    for (const Case& c : cases) {
        std::string xml = std::string("<a v=\"") + c.raw + "\"/>";
        c_xml_reader_memory reader(xml.data(), xml.size());
        ASSERT_EQ(reader.read_prolog(), ELMX_OK) << c.raw;
        ASSERT_TRUE(reader.next_attribute());
        std::string_view v;
        ASSERT_EQ(reader.attribute_value(v, c.mode), ELMX_OK) << c.raw;
        EXPECT_EQ(v, c.want) << c.raw << " mode " << c.mode;
        EXPECT_EQ(reader.attribute_raw_value(), c.raw);
    }
}

// CRLF and lone CR become LF in text; comments and PIs drop out and the text around them is
// joined; CDATA ends at the first "]]>", so "<&>]]]]>" leaves "<&>]]"; the reference &#13; keeps
// its CR.
TEST(LmxReader, ElementTextWithReferencesCdataAndWhitespaceModes) {
    struct Case {
        const char* content;
        ws_mode mode;
        const char* want;
    };
    const Case cases[] = {
        {"plain", WS_PRESERVE, "plain"},
        {"", WS_PRESERVE, ""},
        {" 7 ", WS_COLLAPSE, "7"},
        {" 7 ", WS_PRESERVE, " 7 "},
        {"a&amp;b", WS_PRESERVE, "a&b"},
        {"l1\r\nl2\rl3\nl4", WS_PRESERVE, "l1\nl2\nl3\nl4"},
        {"a<!-- c -->b<?p?>c", WS_PRESERVE, "abc"},
        {"x<![CDATA[<&>]]]]>y", WS_PRESERVE, "x<&>]]y"},
        {"a\tb\n c", WS_REPLACE, "a b  c"},
        {"\n  a \t b\n", WS_COLLAPSE, "a b"},
        {"&#13;", WS_PRESERVE, "\r"},
    };
    for (const Case& c : cases) {
        std::string xml = std::string("<r><t>") + c.content + "</t><u/></r>";
        c_xml_reader_memory reader(xml.data(), xml.size());
        reader_event ev;
        ASSERT_EQ(reader.read_prolog(), ELMX_OK);
        ASSERT_EQ(reader.next_content(ev), ELMX_OK);
        std::string_view text;
        // read_text is called with the reader on <t>, where next_content moved it.
        ASSERT_EQ(reader.read_text(text, c.mode), ELMX_OK) << c.content;
        EXPECT_EQ(text, c.want) << c.content;
        ASSERT_EQ(reader.next_content(ev), ELMX_OK);  // reading went on after </t>
        EXPECT_EQ(reader.name(), "u");
    }
    // Self-closed element reads as empty text; a child element is not text.
    std::string xml = "<r><t/><t>a<b/></t></r>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader_event ev;
    // text starts as "x", so the empty result shows that read_text wrote it.
    std::string_view text = "x";
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.read_text(text, WS_PRESERVE), ELMX_OK);
    EXPECT_EQ(text, "");
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.read_text(text, WS_PRESERVE), ELMX_UNABLE_TO_READ_ELEMENT);
}

// Each document is traced only to its first error. Attributes need whitespace between them; two
// prefixes bound to one URI make p:x and q:x the same attribute; an unbound prefix, an empty
// prefix binding and a rebinding of xml are refused; a second root or text outside the root is
// badly formed; any DOCTYPE, even one without entities, gives ELMX_EXTERNAL_ENTITY; and the XML
// declaration counts only at the very first byte, so after a leading space it is a bad one.
TEST(LmxReader, WellFormednessErrors) {
    struct Case {
        const char* xml;
        elmx_error want;
    };
    const Case cases[] = {
        {"", ELMX_UNEXPECTED_END},
        {"   ", ELMX_UNEXPECTED_END},
        {"<a>", ELMX_UNEXPECTED_END},
        {"<a x=\"1", ELMX_UNEXPECTED_END},
        {"<a><b></a>", ELMX_BAD_END_OF_ELEMENT},
        {"<a></a x>", ELMX_BAD_END_TAG},
        {"<a x=\"1\"y=\"2\"/>", ELMX_BAD_START_TAG_END},
        {"<a /x>", ELMX_BAD_START_TAG_END},
        {"<a x=\"1\" x=\"2\"/>", ELMX_ATTRIBUTE_ALREADY_READ},
        {"<a x=\"1\" y=\"2\" x=\"3\"/>", ELMX_ATTRIBUTE_ALREADY_READ},
        {"<a x=\"1\" y=\"2\"\tx=\"3\"/>", ELMX_ATTRIBUTE_ALREADY_READ},
        {"<a x=\"1\"/ >", ELMX_BAD_START_TAG_END},
        {"<a 1x=\"1\"/>", ELMX_BAD_START_TAG_END},
        {"<a x=\"1\"", ELMX_UNEXPECTED_END},
        {"<a x=\"1\" ", ELMX_UNEXPECTED_END},
        {"<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>", ELMX_ATTRIBUTE_ALREADY_READ},
        {"<a x=1/>", ELMX_BADLY_FORMED},
        {"<a x=\"<\"/>", ELMX_UNABLE_TO_READ_ATTRIBUTE},
        {"<a x=\"&nbsp;\"/>", ELMX_UNABLE_TO_READ_ATTRIBUTE},
        {"<a x=\"&#0;\"/>", ELMX_UNABLE_TO_READ_ATTRIBUTE},
        {"<a x=\"&#x110000;\"/>", ELMX_UNABLE_TO_READ_ATTRIBUTE},
        {"<a>&bogus;</a>", ELMX_UNABLE_TO_READ_ELEMENT},
        {"<a>&#xD800;</a>", ELMX_UNABLE_TO_READ_ELEMENT},
        {"<a>]]></a>", ELMX_BADLY_FORMED},
        {"<a><!-- x -- y --></a>", ELMX_BAD_COMMENT},
        {"<a><!-- x </a>", ELMX_UNEXPECTED_END},
        {"<a><![CDATA[x</a>", ELMX_UNEXPECTED_END},
        {"<a><?xml version=\"1.0\"?></a>", ELMX_BAD_XML_DECL},
        {"<p:a/>", ELMX_BADLY_FORMED},
        {"<a p:x=\"1\"/>", ELMX_BADLY_FORMED},
        {"<a xmlns:p=\"\"/>", ELMX_BADLY_FORMED},
        {"<a xmlns:xml=\"urn:x\"/>", ELMX_BADLY_FORMED},
        {"<a xmlns:p=\"u\" xmlns:p=\"u\"/>", ELMX_ATTRIBUTE_ALREADY_READ},
        {"<a:/>", ELMX_BADLY_FORMED},
        {"<a/><b/>", ELMX_BADLY_FORMED},
        {"<a/>text", ELMX_BADLY_FORMED},
        {"text<a/>", ELMX_BADLY_FORMED},
        {"<a>\x01</a>", ELMX_BADLY_FORMED},
        {"<a>< b/></a>", ELMX_BADLY_FORMED},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", ELMX_EXTERNAL_ENTITY},
        {"<!DOCTYPE a><a/>", ELMX_EXTERNAL_ENTITY},
        {"<a><!DOCTYPE a></a>", ELMX_EXTERNAL_ENTITY},
        {"<a><!ELEMENT a ANY></a>", ELMX_BADLY_FORMED},
        {"<?xml version=\"2.0\"?><a/>", ELMX_UNSUPPORTED_XML_VERSION},
        {"<?xml encoding=\"UTF-8\"?><a/>", ELMX_BAD_XML_DECL},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", ELMX_BAD_XML_DECL},
        {"<?xml version=\"1.0\"><a/>", ELMX_BAD_XML_DECL},
        {" <?xml version=\"1.0\"?><a/>", ELMX_BAD_XML_DECL},
    };
    for (const Case& c : cases) EXPECT_EQ(first_error(c.xml), c.want) << c.xml;
}

// Version 1.1 is accepted; "]]" and ">" are ordinary text when they do not form "]]>"; xmlnsx is
// an ordinary attribute, not a declaration; the xml prefix needs no declaration; xmlns="" inside a
// default namespace undeclares it; and names may hold non-ASCII UTF-8.
TEST(LmxReader, AcceptsWhatXmlAllows) {
    const char* docs[] = {
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\r\n<a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<a  x = '1'\n\ty=\"2\" ></a >",
        "<a x=\"'\" y='\"'/>",
        "<a b=\"1\" bb=\"2\" c=\"3\" b1=\"4\" xmlnsx=\"5\"/>",
        "<a>]]</a>",
        "<a>x > y ]> z</a>",
        "<_a.b-c xmlns:p='u'><p:b p:c='1' xml:lang='en'/></_a.b-c>",
        "<a xmlns=\"u\"><b xmlns=\"\"/></a>",
        "<\xC3\xA9l\xC3\xA9ment attr\xC3\xAD=\"\xE2\x82\xAC\"/>",
    };
    for (const char* doc : docs) EXPECT_EQ(first_error(doc), ELMX_OK) << doc;
}

TEST(LmxReader, NestingDepthIsBounded) {
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) xml += "<e>";
        for (int i = 0; i < depth; ++i) xml += "</e>";
        return xml;
    };
    // A document exactly DEFAULT_MAX_DEPTH deep passes.
    EXPECT_EQ(first_error(nested(c_xml_reader::DEFAULT_MAX_DEPTH)), ELMX_OK);
    std::string deep = nested(100000);
    c_xml_reader_memory reader(deep.data(), deep.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    // The depth error comes during skip_element, as the reader descends, not from read_prolog,
    // which only reaches the root.
    EXPECT_EQ(reader.skip_element(), ELMX_NOT_WELL_FORMED);
    EXPECT_NE(reader.error_detail().find("nesting deeper than 256"), std::string::npos);
    // A lower limit of the caller's choosing.
    std::string five = nested(5);
    c_xml_reader_memory limited(five.data(), five.size());
    // With a limit of 4, the fifth level fails.
    limited.set_max_depth(4);
    ASSERT_EQ(limited.read_prolog(), ELMX_OK);
    EXPECT_EQ(limited.skip_element(), ELMX_NOT_WELL_FORMED);
}

// The quick read of a text-only child takes exactly the plain form and
// otherwise consumes nothing, so the ordinary reading sees the same input.
TEST(LmxReader, PlainChildIsReadAtOnceOrLeftAlone) {
    // In these cases only an unprefixed <v> with no attributes and no spaces in either tag,
    // holding text free of references, ], CR, CDATA and comments and closed by </v>, is read at
    // once; <p:v> is refused though p binds the same URI, and so is whitespace before the child,
    // while ">" inside the text is accepted.
    struct Case {
        const char* content;  // of <c> inside <r xmlns="urn:main" xmlns:p="urn:main">
        bool quick;
        const char* text;
    } cases[] = {
        {"<v>12.5</v>", true, "12.5"},
        {"<v></v>", true, ""},
        {"<v> a > b </v>", true, " a > b "},
        {"<v/>", false, ""},
        {"<v >1</v>", false, ""},
        {"<v>1</v >", false, ""},
        {"<v a=\"1\">1</v>", false, ""},
        {"<p:v>1</p:v>", false, ""},
        {"<vv>1</vv>", false, ""},
        {"<v>1</w>", false, ""},
        {"<v>1&amp;2</v>", false, ""},
        {"<v>a]b</v>", false, ""},
        {"<v>a\r\nb</v>", false, ""},
        {"<v><![CDATA[1]]></v>", false, ""},
        {"<v>1<!--c--></v>", false, ""},
        {" <v>1</v>", false, ""},
        {"<v>1", false, ""},
    };
    const c_ns_row table[] = {{1000, "", "urn:main"}, {1001, "o", "urn:other"}, {0, nullptr, nullptr}};
    for (const Case& c : cases) {
        // The attribute k on c lets a refused case find it still unread and a quick case find it
        // gone.
        std::string xml = std::string("<r xmlns=\"urn:main\" xmlns:p=\"urn:main\"><c k=\"1\">") + c.content + "</c></r>";
        c_xml_reader_memory reader(xml.data(), xml.size());
        reader.set_ns_map(table);
        reader_event ev;
        ASSERT_EQ(reader.read_prolog(), ELMX_OK);
        ASSERT_EQ(reader.next_content(ev), ELMX_OK);
        std::string_view text = "unchanged";
        // 1000 is urn:main, the default namespace in scope on c.
        EXPECT_EQ(reader.read_plain_child(1000, "v", WS_PRESERVE, text), c.quick) << c.content;
        if (!c.quick) {
            EXPECT_EQ(text, "unchanged") << c.content;
            // Nothing was consumed: the element and its attributes are as they were.
            EXPECT_EQ(reader.name(), "c");
            EXPECT_TRUE(reader.next_attribute()) << c.content;
            continue;
        }
        EXPECT_EQ(text, c.text) << c.content;
        EXPECT_EQ(reader.name(), "c");
        EXPECT_FALSE(reader.next_attribute()) << "attributes are offered only until the content is read";
        ASSERT_EQ(reader.next_content(ev), ELMX_OK);
        // After the child, c's end tag follows; at that end tag name() reports the enclosing r, as
        // it reports nothing after the root's end.
        EXPECT_EQ(ev, EV_END_TAG);
        EXPECT_EQ(reader.name(), "r");
    }

    // Runs read_plain_child with the reader on c, the element after the root, under the given id,
    // mode and depth limit.
    auto quick = [&](const std::string& xml, uint32_t ns_id, ws_mode mode, unsigned max_depth) {
        c_xml_reader_memory reader(xml.data(), xml.size());
        reader.set_ns_map(table);
        reader.set_max_depth(max_depth);
        reader_event ev;
        std::string_view text;
        EXPECT_EQ(reader.read_prolog(), ELMX_OK);
        EXPECT_EQ(reader.next_content(ev), ELMX_OK);
        return reader.read_plain_child(ns_id, "v", mode, text);
    };
    // The child's namespace is the default one in scope on it.
    EXPECT_TRUE(quick("<r xmlns=\"urn:main\"><c><v>1</v></c></r>", 1000, WS_PRESERVE, 8));
    EXPECT_FALSE(quick("<r xmlns=\"urn:main\"><c><v>1</v></c></r>", 1001, WS_PRESERVE, 8));
    EXPECT_FALSE(quick("<r xmlns=\"urn:main\"><c xmlns=\"urn:other\"><v>1</v></c></r>", 1000, WS_PRESERVE, 8));
    EXPECT_TRUE(quick("<r xmlns=\"urn:main\"><c xmlns=\"urn:other\"><v>1</v></c></r>", 1001, WS_PRESERVE, 8));
    EXPECT_TRUE(quick("<r><c><v>1</v></c></r>", NS_ID_NONE, WS_PRESERVE, 8));
    // Not inside a self-closed element, nor deeper than the limit, nor where the mode would change the text.
    EXPECT_FALSE(quick("<r><c/><v>1</v></r>", NS_ID_NONE, WS_PRESERVE, 8));
    // With limit 2, r is at depth 1, c at 2, and v would be at 3, beyond it; a limit of 3 lets v
    // in.
    EXPECT_FALSE(quick("<r><c><v>1</v></c></r>", NS_ID_NONE, WS_PRESERVE, 2));
    EXPECT_TRUE(quick("<r><c><v>1</v></c></r>", NS_ID_NONE, WS_PRESERVE, 3));
    // Under WS_COLLAPSE " 1" would lose its space, so it is refused; "1 2" reads the same
    // collapsed and is accepted.
    EXPECT_FALSE(quick("<r><c><v> 1</v></c></r>", NS_ID_NONE, WS_COLLAPSE, 8));
    EXPECT_TRUE(quick("<r><c><v>1 2</v></c></r>", NS_ID_NONE, WS_COLLAPSE, 8));

    // Lines after a quick read count from the child's end tag.
    std::string xml = "<r><c><v>1\n2</v>\n<d>&bad;</d></c></r>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader_event ev;
    std::string_view text;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_TRUE(reader.read_plain_child(NS_ID_NONE, "v", WS_PRESERVE, text));
    EXPECT_EQ(reader.xml_line(), 2);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.read_text(text, WS_PRESERVE), ELMX_UNABLE_TO_READ_ELEMENT);
    EXPECT_EQ(reader.error_record().xml_line, 3);
}

TEST(LmxReader, CaptureKeepsExactBytesAndNamespacesInScope) {
    // kept has double spaces, a space inside the end tag, a CRLF, a comment and an undecoded
    // entity, all of which the captured text has to keep byte for byte.
    std::string kept = "<x:ext  uri=\"{1}\" xmlns:y=\"urn:y\"><y:b a = 'v&amp;'/>\r\n<!--c--><x:c>t</x:c></x:ext >";
    std::string xml = "<root xmlns=\"urn:main\" xmlns:x=\"urn:x\" xmlns:unused=\"urn:u\"><list xmlns:x=\"urn:x2\">" +
                      kept + "<after/></list></root>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader_event ev;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.name(), "x:ext");
    c_foreign_xml captured;
    ASSERT_EQ(reader.capture_element(captured), ELMX_OK);
    EXPECT_EQ(captured.text, kept);
    EXPECT_EQ(captured.name, "x:ext");
    // The captured ns is the URI x has where ext stands, urn:x2 from list, not the outer urn:x.
    EXPECT_EQ(captured.ns, "urn:x2");
    // The namespaces are every prefix in scope, the unused one too, once each with its innermost
    // binding, ext's own y included, listed here in prefix order.
    std::vector<ns_pair> want = {{"", "urn:main"}, {"unused", "urn:u"}, {"x", "urn:x2"}, {"y", "urn:y"}};
    EXPECT_EQ(captured.namespaces, want);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.name(), "after");
    // The scope of the kept element is gone: x is urn:x2 again, y unbound.
    std::vector<ns_pair> scope;
    // namespaces_in_scope reports the scope where the reader now stands, on the sibling after the
    // captured element.
    reader.namespaces_in_scope(scope);
    std::vector<ns_pair> outer = {{"", "urn:main"}, {"unused", "urn:u"}, {"x", "urn:x2"}};
    EXPECT_EQ(scope, outer);
}

// A captured attribute's text is its decoded value, not its raw bytes, and an ordinary attribute
// carries no namespace list.
TEST(LmxReader, CaptureOfAnAttribute) {
    std::string xml = "<r xmlns:p=\"urn:p\"><e p:a=\"1 &lt; 2\"/></r>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader_event ev;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_TRUE(reader.next_attribute());
    c_foreign_xml a;
    ASSERT_EQ(reader.capture_attribute(a), ELMX_OK);
    EXPECT_EQ(a.name, "p:a");
    EXPECT_EQ(a.ns, "urn:p");
    EXPECT_EQ(a.text, "1 < 2");
    EXPECT_TRUE(a.namespaces.empty());
}

TEST(LmxReader, LineNumbersOfElementsAttributesAndErrors) {
    std::string xml = "<?xml version=\"1.0\"?>\n<a>\n  <b\n     x=\"1\"/>\n  <c/>\n\n  <d>&bad;</d>\n</a>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    reader_event ev;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    EXPECT_EQ(reader.xml_line(), 2);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.xml_line(), 3);
    ASSERT_TRUE(reader.next_attribute());
    // After next_attribute, xml_line reports the attribute's line, not the element's.
    EXPECT_EQ(reader.xml_line(), 4);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.name(), "c");
    EXPECT_EQ(reader.xml_line(), 5);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(reader.name(), "d");
    // The item, program file and program line set by the caller are carried into the error record
    // together with the XML line of the failing element.
    reader.set_current_item("d");
    reader.set_program_file("ooxml/unit.cpp");
    reader.set_program_line(42);
    std::string_view text;
    EXPECT_EQ(reader.read_text(text, WS_PRESERVE), ELMX_UNABLE_TO_READ_ELEMENT);
    const c_error_report& r = reader.error_record();
    EXPECT_EQ(r.code, ELMX_UNABLE_TO_READ_ELEMENT);
    EXPECT_EQ(r.item, "d");
    EXPECT_EQ(r.program_file, "ooxml/unit.cpp");
    EXPECT_EQ(r.program_line, 42);
    EXPECT_EQ(r.xml_line, 7);
}

TEST(LmxReader, ErrorHandlerIsCalledAndItsAnswerReturned) {
    // Overrides handle_error to count its calls and to answer ELMX_OK for
    // ELMX_MANDATORY_ELEMENT_MISSING and ELMX_USER_DEFINED_1 for anything else.
    struct counting_reader : c_xml_reader_memory {
        using c_xml_reader_memory::c_xml_reader_memory;
        int calls = 0;
        elmx_error handle_error(elmx_error code, const std::string&, const std::string&, int) override {
            ++calls;
            return code == ELMX_MANDATORY_ELEMENT_MISSING ? ELMX_OK : ELMX_USER_DEFINED_1;
        }
    };
    std::string xml = "<a></b>";
    counting_reader reader(xml.data(), xml.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    // A report of the caller's that the handler forgives.
    EXPECT_EQ(reader.report_error(ELMX_MANDATORY_ELEMENT_MISSING), ELMX_OK);
    reader_event ev;
    // The mismatched </b> reaches the handler, whose answer is returned, while the record keeps
    // the reader's own code.
    EXPECT_EQ(reader.next_content(ev), ELMX_USER_DEFINED_1);
    EXPECT_EQ(reader.error_record().code, ELMX_BAD_END_OF_ELEMENT);
    // The reader stays stopped without reporting again.
    EXPECT_EQ(reader.next_content(ev), ELMX_BAD_END_OF_ELEMENT);
    // Two calls in all: one for report_error and one for the bad end tag.
    EXPECT_EQ(reader.calls, 2);
}

// Here the values need no rewriting and come as views into the caller's buffer, so they stay valid
// only while that buffer lives unchanged.
TEST(LmxReader, ZeroCopyViewsPointIntoTheInput) {
    std::string xml = "<a v=\"value\"><t>text</t></a>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_TRUE(reader.next_attribute());
    std::string_view v;
    ASSERT_EQ(reader.attribute_value(v, WS_COLLAPSE), ELMX_OK);
    EXPECT_TRUE(v.data() >= xml.data() && v.data() < xml.data() + xml.size());
    reader_event ev;
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.read_text(v, WS_COLLAPSE), ELMX_OK);
    EXPECT_EQ(v, "text");
    EXPECT_TRUE(v.data() >= xml.data() && v.data() < xml.data() + xml.size());
}

TEST(LmxReader, FileVariant) {
    // A missing file is reported by open_status after construction and again by read_prolog.
    c_xml_reader_file missing(std::u16string(u"/nonexistent/\u00e9.xml"));
    EXPECT_EQ(missing.open_status(), ELMX_NO_FILE);
    EXPECT_EQ(missing.read_prolog(), ELMX_NO_FILE);

    auto dir = ledgerline::test::scratchDir();
    auto path = dir / "\xC3\xA9t\xC3\xA9.xml";
    // The length 10 is given because the literal holds NUL bytes, at which a constructor from a
    // plain char pointer would stop.
    ledgerline::test::writeFile(path, std::string("\xFF\xFE<\0r\0/\0>\0", 10));   // UTF-16LE with BOM
    // The file name holds UTF-8 bytes, converted with utf8_to_utf16 for the reader's path.
    c_xml_reader_file file(utf8_to_utf16(path.string()));
    EXPECT_EQ(file.open_status(), ELMX_OK);
    ASSERT_EQ(file.read_prolog(), ELMX_OK);
    EXPECT_EQ(file.name(), "r");
    // A directory reads as no file.
    c_xml_reader_file empty_dir(dir.string());
    EXPECT_EQ(empty_dir.read_prolog(), ELMX_NO_FILE);
}

TEST(LmxReader, ManyAttributesAndDeclarationsOnOneTag) {
    std::string xml = "<a";
    // 50000 prefix declarations, then one prefixed attribute for each prefix, so the duplicate
    // check faces 100000 attributes on one tag.
    for (int i = 0; i < 50000; ++i) xml += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    for (int i = 0; i < 50000; ++i) xml += " p" + std::to_string(i) + ":x=\"" + std::to_string(i) + "\"";
    std::string good = xml + "/>";
    EXPECT_EQ(first_error(good), ELMX_OK);
    // The same local name and namespace under two prefixes is one attribute given twice.
    std::string twice = xml + " xmlns:q=\"urn:7\" q:x=\"again\"/>";
    // q binds urn:7 as p7 does, so q:x repeats p7:x.
    EXPECT_EQ(first_error(twice), ELMX_ATTRIBUTE_ALREADY_READ);
    // Declaring p3 a second time repeats the attribute xmlns:p3.
    std::string redeclared = xml + " xmlns:p3=\"urn:other\"/>";
    EXPECT_EQ(first_error(redeclared), ELMX_ATTRIBUTE_ALREADY_READ);
}

TEST(LmxReader, NamespaceCopiesOfKeptItemsAreBounded) {
    // Many declarations in scope, many kept items: each would carry them all.
    std::string xml = "<a";
    // 20000 declarations on the root are in scope for each of 2000 empty k elements, and each
    // capture copies them.
    for (int i = 0; i < 20000; ++i) xml += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    xml += ">";
    for (int i = 0; i < 2000; ++i) xml += "<k/>";
    xml += "</a>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    reader_event ev;
    elmx_error e = ELMX_OK;
    int kept = 0;
    while (e == ELMX_OK) {
        e = reader.next_content(ev);
        // capture_element consumes each k whole, so the next event is the next k or the root's end
        // tag, which ends the loop.
        if (e != ELMX_OK || ev != EV_ELEMENT) break;
        c_foreign_xml item;
        e = reader.capture_element(item);
        if (e == ELMX_OK) ++kept;
    }
    // A limit on the copies made over all captures stops reading with ELMX_NOT_WELL_FORMED
    // somewhere between 10 and 2000 items.
    EXPECT_EQ(e, ELMX_NOT_WELL_FORMED);
    EXPECT_GT(kept, 10);
    EXPECT_LT(kept, 2000);
    EXPECT_NE(reader.error_detail().find("namespace declarations"), std::string::npos);
}

TEST(LmxReader, AccessorsWithoutElementOrAttributeAreEmpty) {
    std::string xml = "<a x=\"1\"/>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    // Before read_prolog there is no element: the name is empty and the depth 0.
    EXPECT_EQ(reader.name(), "");
    EXPECT_EQ(reader.depth(), 0u);
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    EXPECT_EQ(reader.attribute_name(), "");   // before the first next_attribute()
    ASSERT_TRUE(reader.next_attribute());
    EXPECT_FALSE(reader.next_attribute());
    // Once next_attribute has returned false there is no current attribute, so the raw value is
    // empty and matching gives TOKEN_NO_MATCH.
    EXPECT_EQ(reader.attribute_raw_value(), "");
    EXPECT_EQ(reader.match_attribute(attribute_tokens), TOKEN_NO_MATCH);
    reader_event ev;
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    EXPECT_EQ(ev, EV_END_TAG);
    // After the root's end tag, name() is empty and ns_id() is NS_ID_NONE.
    EXPECT_EQ(reader.name(), "");
    EXPECT_EQ(reader.ns_id(), NS_ID_NONE);
    EXPECT_EQ(reader.match(element_tokens), TOKEN_NO_MATCH);
    std::string_view v;
    // Without a current attribute, attribute_value fails with ELMX_UNABLE_TO_READ_ATTRIBUTE.
    EXPECT_EQ(reader.attribute_value(v, WS_PRESERVE), ELMX_UNABLE_TO_READ_ATTRIBUTE);
}

// Giving back the text already read: only where the input may be spoiled,
// never under what the reader still points into, and lines still count right.
TEST(LmxReader, ReleasedTextIsGivenBackBehindTheReader) {
    // Rows of about 6 MB in all, in memory of its own, then an error on its last line.
    std::string rows;
    for (int i = 0; i < 120000; ++i) rows += "<row n=\"" + std::to_string(i) + "\">some text of a row</row>\n";
    // The root declares p, used only after all rows, and <y> repeats the attribute a to give an
    // error on the last line.
    const std::string xml = "<root xmlns=\"urn:main\" xmlns:p=\"urn:p\">\n<data>\n" + rows + "<p:x/>\n<y a=\"1\" a=\"2\"/></data></root>";
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Each run reads its own writable copy, since release may overwrite the bytes behind the
        // reader.
        std::vector<char> bytes(xml.begin(), xml.end());
        c_xml_reader_memory reader(bytes.data(), bytes.size());
        // allow_release decides whether release_read may spoil the input; both runs have to read
        // alike.
        reader.allow_release(allowed);
        reader_event ev;
        ASSERT_EQ(reader.read_prolog(), ELMX_OK);
        do ASSERT_EQ(reader.next_content(ev), ELMX_OK);
        while (ev != EV_ELEMENT);  // <data>
        int seen = 0;
        elmx_error e = ELMX_OK;
        for (;;) {
            e = reader.next_content(ev);
            // The line breaks between rows come as text events and are passed over.
            if (!e && ev == EV_TEXT) continue;
            if (e || ev != EV_ELEMENT) break;
            // Released at each start tag, so the text before the current element may be given
            // back.
            reader.release_read();
            if (reader.local_name() != "row") {
                // The namespaces declared before the released text still resolve.
                EXPECT_EQ(reader.ns_uri(), "urn:p");
                ASSERT_EQ(reader.next_content(ev), ELMX_OK);  // </p:x>
                do e = reader.next_content(ev);               // <y> with a repeated attribute
                while (!e && ev == EV_TEXT);
                break;
            }
            // The element, its attributes and the names around it are intact.
            ASSERT_TRUE(reader.next_attribute());
            std::string_view n;
            ASSERT_EQ(reader.attribute_value(n, WS_PRESERVE), ELMX_OK);
            ASSERT_EQ(n, std::to_string(seen));
            // skip_element takes the rest of the row: its text and its end tag.
            ASSERT_EQ(reader.skip_element(), ELMX_OK);
            ++seen;
        }
        EXPECT_EQ(seen, 120000);
        EXPECT_NE(e, ELMX_OK);
        EXPECT_EQ(reader.error_record().xml_line, 120004);
        // Behind the reader the text reads as zeros when it may be spoiled, as written otherwise.
        const std::size_t middle = bytes.size() / 2;
        // The 4096 bytes from the middle lie far behind the reader by the end and are all zero
        // only in the run that allowed release.
        EXPECT_EQ(std::count(bytes.begin() + middle, bytes.begin() + middle + 4096, '\0') == 4096, allowed);
        // The first six bytes, the start of the root, stay as written in both runs.
        EXPECT_EQ(std::string(bytes.data(), 6), "<root ");
    }
}

namespace {

const std::string mc_ns = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The kept copies of the first element's attributes.
std::vector<c_foreign_xml> kept_of_root(const std::string& xml) {
    c_xml_reader_memory reader(xml.data(), xml.size());
    EXPECT_EQ(reader.read_prolog(), ELMX_OK);
    std::vector<c_foreign_xml> out;
    while (reader.next_attribute()) {
        // Passes over declarations: any name that begins with xmlns.
        if (reader.attribute_name().substr(0, 5) == "xmlns") continue;
        EXPECT_EQ(reader.capture_attribute(out.emplace_back()), ELMX_OK);
    }
    return out;
}

}  // namespace

// A markup-compatibility list keeps the namespace of each prefix it names, as
// bound where it was read, once each; other attributes keep none.
TEST(LmxReader, CaptureOfACompatibilityListKeepsTheNamespacesItNames) {
    // Seven attributes besides the declarations. Ignorable names a, b, a again and the unbound zz:
    // its copy holds a and b once each, zz adds none, and its text keeps the tab from &#9;.
    // ProcessContent's names give a and b, with "plain" adding nothing; PreserveElements gives b,
    // PreserveAttributes a and MustUnderstand o. mc:Other and a:v, whose value "b" is a prefix,
    // keep none.
    std::string xml = "<r xmlns:mc=\"" + mc_ns +
                      "\" xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns:unused=\"urn:u\" xmlns:o=\"urn:o\" "
                      "mc:Ignorable=\" a&#9;b a zz \" mc:ProcessContent=\"a:x b:* a:y plain\" "
                      "mc:PreserveElements=\"b:e\" mc:PreserveAttributes=\"a:*\" mc:MustUnderstand=\"o\" "
                      "mc:Other=\"a\" a:v=\"b\"/>";
    std::vector<c_foreign_xml> kept = kept_of_root(xml);
    ASSERT_EQ(kept.size(), 7u);
    const std::vector<ns_pair> ab = {{"a", "urn:a"}, {"b", "urn:b"}};
    EXPECT_EQ(kept[0].namespaces, ab);
    EXPECT_EQ(kept[0].text, " a\tb a zz ");
    EXPECT_EQ(kept[1].namespaces, ab);
    EXPECT_EQ(kept[2].namespaces, (std::vector<ns_pair>{{"b", "urn:b"}}));
    EXPECT_EQ(kept[3].namespaces, (std::vector<ns_pair>{{"a", "urn:a"}}));
    EXPECT_EQ(kept[4].namespaces, (std::vector<ns_pair>{{"o", "urn:o"}}));
    EXPECT_TRUE(kept[5].namespaces.empty());
    EXPECT_TRUE(kept[6].namespaces.empty());
    // Under another namespace the same names are no list.
    EXPECT_TRUE(kept_of_root("<r xmlns:m=\"urn:m\" xmlns:a=\"urn:a\" m:Ignorable=\"a\"/>")[0].namespaces.empty());
}

// A list naming a long namespace, kept again and again, is bounded as the
// declarations of kept elements are.
TEST(LmxReader, NamespaceCopiesOfCompatibilityListsAreBounded) {
    // One declared URI of more than a million bytes, 1 << 20 a's after "urn:", named by
    // mc:Ignorable so that each capture of the list copies it.
    std::string xml = "<r xmlns:mc=\"" + mc_ns + "\" xmlns:a=\"urn:" + std::string(1 << 20, 'a') +
                      "\" mc:Ignorable=\"a\"/>";
    c_xml_reader_memory reader(xml.data(), xml.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    // Moves to mc:Ignorable; the empty body leaves the reader on it.
    while (reader.next_attribute() && reader.attribute_name() != "mc:Ignorable") {
    }
    c_foreign_xml a;
    elmx_error e = ELMX_OK;
    int kept = 0;
    // The same attribute is captured into a up to 200 times; the limit has to stop it with
    // ELMX_NOT_WELL_FORMED after more than 10 captures.
    for (; kept < 200 && (e = reader.capture_attribute(a)) == ELMX_OK; ++kept) {
    }
    EXPECT_EQ(e, ELMX_NOT_WELL_FORMED);
    EXPECT_GT(kept, 10);
    EXPECT_LT(kept, 200);
}
