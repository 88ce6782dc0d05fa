// The writer: document shape, escaping (TAB/LF/CR kept through character
// references, forbidden characters refused), well-formedness guards, and kept
// markup written back with the namespace declarations it needs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/lmx/reader.h"
#include "platform/lmx/text.h"
#include "platform/lmx/writer.h"
#include "tests/support/TestSupport.h"

using namespace lmx;
namespace test = ledgerline::test;

namespace {

// Each row pairs an id with a prefix and a namespace; an empty prefix gives a plain xmlns
// declaration, and the row with id 0 and null pointers ends the table.
const c_ns_row ns_table[] = {
    {1000, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {1001, "", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {0, nullptr, nullptr},
};

// xmllint's verdict on a document (skipped when xmllint is missing).
void expect_well_formed(const std::string& xml) {
    // GTEST_SKIP here marks the test skipped and returns from this helper only.
    if (!test::haveProgram("xmllint")) GTEST_SKIP() << "xmllint not installed";
    auto file = test::scratchDir() / "out.xml";
    test::writeFile(file, xml);
    // With --noout xmllint prints nothing on success, so the exit status is the verdict; the
    // document is printed on failure to show what broke.
    auto r = test::run({"xmllint", "--noout", file.string()});
    EXPECT_EQ(r.status, 0) << r.output << "\n" << xml;
}

// Reads back the attribute v of the root.
std::string read_back_attribute(const std::string& xml) {
    // read_prolog leaves the reader on the root element, so next_attribute walks the root's
    // attributes.
    c_xml_reader_memory reader(xml.data(), xml.size());
    EXPECT_EQ(reader.read_prolog(), ELMX_OK);
    while (reader.next_attribute())
        if (reader.attribute_name() == "v") {
            std::string_view v;
            // WS_PRESERVE asks for the value without white-space collapsing, so the compare sees
            // tabs and line breaks as written.
            EXPECT_EQ(reader.attribute_value(v, WS_PRESERVE), ELMX_OK);
            return std::string(v);
        }
    return "<missing>";
}

}  // namespace

TEST(LmxWriter, DocumentOnOneLineWithTheNamespaceTableOnTheFirstElement) {
    std::string out;
    {
        // The block ends before the compare so that the writer has been destroyed and all its
        // output is in out.
        c_xml_writer w(out);
        w.set_ns_map(ns_table);
        w.start_element("workbook");
        // Writes each row of the table as a declaration on workbook, in table order.
        w.write_ns_map_declarations();
        w.start_element("sheets");
        w.set_ns_map(nullptr);             // only the first table is kept
        w.write_ns_map_declarations();     // not the first element: nothing
        w.start_element("sheet");
        EXPECT_EQ(w.write_attribute("name", std::string_view("S1")), ELMX_OK);
        // r is declared by the table on workbook, so this attribute needs no declaration of its
        // own.
        EXPECT_EQ(w.write_attribute("r:id", std::u16string_view(u"rId1")), ELMX_OK);
        w.end_element();
        w.end_element();
        w.start_element("calcPr");
        w.end_element();
        w.start_element("t");
        EXPECT_EQ(w.write_text(std::string_view("x")), ELMX_OK);
        w.end_element();
        w.end_element();
    }
    // Built with just the string, the writer starts with the XML declaration, writes no line
    // breaks or indentation, and closes elements without content as <x/>.
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"S1\" "
              "r:id=\"rId1\"/></sheets><calcPr/><t>x</t></workbook>");
    expect_well_formed(out);
}

TEST(LmxWriter, AttributeLineBreaksAndTabsSurviveARoundTrip) {
    // Each value stresses one escape: line breaks, a tab, CR before LF, spaces at both ends, and
    // quotes with markup characters.
    const std::u16string values[] = {u"line1\nline2", u"a\tb", u"cr\r\nlf", u"  lead and trail  ", u"q\"'<&>]]>"};
    for (const std::u16string& value : values) {
        std::string out;
        {
            c_xml_writer w(out);
            w.start_element("r");
            ASSERT_EQ(w.write_attribute("v", value), ELMX_OK);
            ASSERT_EQ(w.write_text(value), ELMX_OK);
            w.end_element();
        }
        // The attribute comes back unchanged only because TAB, LF and CR were written as character
        // references, which XML attribute normalisation leaves alone.
        EXPECT_EQ(read_back_attribute(out), utf16_to_utf8(value));
        c_xml_reader_memory reader(out.data(), out.size());
        ASSERT_EQ(reader.read_prolog(), ELMX_OK);
        std::string_view text;
        // After read_prolog, read_text gives the root's text content.
        ASSERT_EQ(reader.read_text(text, WS_PRESERVE), ELMX_OK);
        EXPECT_EQ(text, utf16_to_utf8(value));
        expect_well_formed(out);
        // Another reader sees the same value.
        auto file = test::scratchDir() / "value.xml";
        test::writeFile(file, out);
        // ElementTree is an independent parser; it must see the same attribute and text as this
        // library's reader.
        auto r = test::runPython(
            "import sys, xml.etree.ElementTree as ET\n"
            "r = ET.parse(sys.argv[1]).getroot()\n"
            "sys.stdout.write(repr(r.get('v')) + '|' + repr(r.text))\n",
            {file.string()});
        ASSERT_EQ(r.status, 0) << r.output;
        // Builds the repr Python prints for these values; all are ASCII, so each UTF-16 unit fits
        // in a char.
        auto repr = [](std::u16string_view v) {
            std::string s = "'";
            for (char16_t c : v) {
                if (c == '\n') s += "\\n";
                else if (c == '\t') s += "\\t";
                else if (c == '\r') s += "\\r";
                else if (c == '\'') s += "\\'";
                else s += static_cast<char>(c);
            }
            return s + "'";
        };
        // Python's repr may switch to double quotes for a string holding a single quote, so only
        // values without one are compared.
        if (value.find(u'\'') == std::u16string::npos) {
            EXPECT_EQ(r.output, repr(value) + "|" + repr(value));
        }
    }
}

TEST(LmxWriter, ForbiddenCharactersAreRefusedAndOutputStaysWellFormed) {
    std::string out;
    // This writer lives on past the compare, so flush is called before out is checked.
    c_xml_writer w(out);
    w.set_current_item("r");
    w.start_element("r");
    EXPECT_EQ(w.write_attribute("bad", std::u16string(u"a\u0001b")), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(w.error_record().code, ELMX_NOT_WELL_FORMED);
    // The record names the refused attribute, not the item given to set_current_item.
    EXPECT_EQ(w.error_record().item, "bad");
    EXPECT_FALSE(w.error_detail().empty());
    // A refused attribute leaves the start tag open for more attributes and writes nothing of
    // itself.
    EXPECT_EQ(w.write_attribute("ok", std::string_view("1")), ELMX_OK);
    // Text is checked like attribute values: a noncharacter, a lone low surrogate and a C0 control
    // in UTF-8 are each refused.
    EXPECT_EQ(w.write_text(std::u16string(u"x\uFFFF")), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(w.write_text(std::u16string(1, char16_t(0xDC00))), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(w.write_text(std::string_view("\x1F")), ELMX_NOT_WELL_FORMED);
    // The Open XML escape makes any text writable.
    EXPECT_EQ(w.write_text(escape_xstring(std::u16string(u"x\u0001y"))), ELMX_OK);
    w.end_element();
    w.flush();
    // Only the valid attribute and the escaped text appear; the refused calls left no trace.
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r ok=\"1\">x_x0001_y</r>");
    expect_well_formed(out);
}

TEST(LmxWriter, GuardsAgainstDuplicateNamesAndSecondRoots) {
    std::string out;
    // The second argument false leaves out the XML declaration, as the expected output starting
    // with <r shows.
    c_xml_writer w(out, false);
    w.start_element("r");
    EXPECT_EQ(w.write_attribute("a", std::string_view("1")), ELMX_OK);
    // The duplicate is refused and its value 2 never reaches the output.
    EXPECT_EQ(w.write_attribute("a", std::string_view("2")), ELMX_ATTRIBUTE_ALREADY_READ);
    EXPECT_EQ(w.write_ns_declaration("p", "urn:p"), ELMX_OK);
    // Binding p again on the same element, even to another namespace, is refused.
    EXPECT_EQ(w.write_ns_declaration("p", "urn:q"), ELMX_NOT_WELL_FORMED);
    w.end_element();
    // Once the root has closed, another element or any text would sit beside it at top level, so
    // both are refused.
    EXPECT_EQ(w.start_element("again"), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(w.write_text(std::string_view("x")), ELMX_NOT_WELL_FORMED);
    w.flush();
    EXPECT_EQ(out, "<r a=\"1\" xmlns:p=\"urn:p\"/>");
}

TEST(LmxWriter, KeptElementGetsTheDeclarationsItNeeds) {
    // Read a kept element whose prefixes come from its ancestors.
    std::string source =
        "<worksheet xmlns=\"urn:main\" xmlns:x14=\"urn:x14\" xmlns:xm=\"urn:xm\" xmlns:mc=\"urn:mc\">"
        "<extLst><ext uri=\"{1}\" xmlns:own=\"urn:own\"><x14:item xm:f=\"A1\"><own:z/><plain>t<![CDATA[c]]></plain></x14:item></ext>"
        "</extLst></worksheet>";
    c_xml_reader_memory reader(source.data(), source.size());
    reader_event ev;
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    // From the root, three steps reach extLst, ext and then x14:item.
    ASSERT_EQ(reader.next_content(ev), ELMX_OK);
    ASSERT_EQ(reader.name(), "x14:item");
    c_foreign_xml kept;
    // The capture keeps the element's markup together with the bindings it inherits, which the
    // writer later needs to declare x14, xm, own and the default namespace.
    ASSERT_EQ(reader.capture_element(kept), ELMX_OK);

    struct Case {
        const char* label;
        std::vector<ns_pair> output_scope;   // declared on the output's root
        std::string want;                    // the kept element as written
    };
    // own is bound on ext, outside the kept element, so it is declared whenever the output lacks it.
    const Case cases[] = {
        {"nothing in scope", {},
         "<x14:item xmlns:x14=\"urn:x14\" xmlns:xm=\"urn:xm\" xmlns:own=\"urn:own\" xmlns=\"urn:main\" xm:f=\"A1\">"
         "<own:z/><plain>t<![CDATA[c]]></plain></x14:item>"},
        {"all but own in scope", {{"", "urn:main"}, {"x14", "urn:x14"}, {"xm", "urn:xm"}},
         "<x14:item xmlns:own=\"urn:own\" xm:f=\"A1\"><own:z/><plain>t<![CDATA[c]]></plain></x14:item>"},
        {"prefix bound elsewhere", {{"", "urn:main"}, {"x14", "urn:other"}, {"xm", "urn:xm"}, {"own", "urn:own"}},
         "<x14:item xmlns:x14=\"urn:x14\" xm:f=\"A1\"><own:z/><plain>t<![CDATA[c]]></plain></x14:item>"},
    };
    for (const Case& c : cases) {
        std::string out;
        {
            c_xml_writer w(out, false);
            w.start_element("root");
            // Declarations on the output root form the scope the kept element is written into.
            for (const ns_pair& ns : c.output_scope) ASSERT_EQ(w.write_ns_declaration(ns.prefix, ns.ns), ELMX_OK);
            // In the first case every binding the element inherited is declared on it, the default
            // namespace last; in the third only x14, bound elsewhere in the output, is redeclared.
            ASSERT_EQ(w.write_foreign_element(kept), ELMX_OK) << c.label;
            w.end_element();
        }
        // Cuts from the kept element's start tag and drops the closing root tag, leaving only the
        // kept element as written.
        std::string written = out.substr(out.find("<x14:item"));
        written = written.substr(0, written.size() - std::string("</root>").size());
        EXPECT_EQ(written, c.want) << c.label;
        expect_well_formed(out);
    }
}

TEST(LmxWriter, KeptElementWithItsOwnDeclarationsAndDefaultNamespace) {
    c_foreign_xml kept;
    kept.name = "a";
    // An empty ns means the element a is in no namespace.
    kept.ns = "";
    kept.text = "<a xmlns:p=\"urn:p\"><p:b/></a>";
    std::string out;
    {
        c_xml_writer w(out, false);
        w.start_element("root");
        ASSERT_EQ(w.write_ns_declaration("", "urn:main"), ELMX_OK);
        ASSERT_EQ(w.write_foreign_element(kept), ELMX_OK);
        w.end_element();
    }
    // a was in no namespace: the output's default must be undeclared on it.
    EXPECT_EQ(out, "<root xmlns=\"urn:main\"><a xmlns=\"\" xmlns:p=\"urn:p\"><p:b/></a></root>");
    expect_well_formed(out);
}

TEST(LmxWriter, KeptMarkupThatIsNotOneElementIsRefused) {
    // Each is refused: an unclosed tag, two elements, bare text, text after the element, an
    // undeclared prefix, an undefined entity, and empty markup.
    const char* texts[] = {"<a>", "<a/><b/>", "text", "<a/>tail", "<p:a/>", "<a>&undefined;</a>", ""};
    for (const char* text : texts) {
        c_foreign_xml kept;
        kept.name = "a";
        kept.text = text;
        std::string out;
        c_xml_writer w(out, false);
        w.start_element("root");
        EXPECT_EQ(w.write_foreign_element(kept), ELMX_NOT_WELL_FORMED) << text;
        w.end_element();
        w.flush();
        // Nothing of refused markup reaches the output, so the root stays empty and closes as
        // <root/>.
        EXPECT_EQ(out, "<root/>") << text;
    }
}

TEST(LmxWriter, KeptAttributeDeclaresItsPrefix) {
    c_foreign_xml a;
    a.name = "xr:uid";
    a.ns = "urn:xr";
    // A TAB and markup characters show that kept attribute text is escaped like any attribute
    // value: TAB as &#9;, < and &, but not >.
    a.text = "{A}\t<&>";
    a.namespaces = {{"xr", "urn:xr"}};
    std::string out;
    {
        c_xml_writer w(out, false);
        w.start_element("root");
        ASSERT_EQ(w.write_ns_declaration("xr", "urn:xr"), ELMX_OK);
        w.start_element("c");
        ASSERT_EQ(w.write_foreign_attribute(a), ELMX_OK);   // in scope: no declaration
        w.end_element();
        w.end_element();
        // A second top-level element; the compare above stops before it.
        w.start_element("x");
    }
    EXPECT_EQ(out.substr(0, out.find("<x")), "<root xmlns:xr=\"urn:xr\"><c xr:uid=\"{A}&#9;&lt;&amp;>\"/></root>");
    std::string other;
    {
        c_xml_writer w(other, false);
        w.start_element("root");
        // With no xr binding in scope, the writer declares xr on the root just before the
        // attribute.
        ASSERT_EQ(w.write_foreign_attribute(a), ELMX_OK);
        w.end_element();
    }
    EXPECT_EQ(other, "<root xmlns:xr=\"urn:xr\" xr:uid=\"{A}&#9;&lt;&amp;>\"/>");
    expect_well_formed(other);
}

TEST(LmxWriter, StreamTargetIndentAndRawOutput) {
    std::ostringstream stream;
    {
        // Indentation "  " and line end "\n": the declaration and each start tag end a line, raw
        // markup is copied without indentation, and an element with content gets its closing tag
        // on its own indented line.
        c_xml_writer w(stream, true, "  ", "\n");
        w.start_element("a");
        w.start_element("b");
        w.write_raw("<k x=\"1\"/>");
        w.end_element();
        w.start_element("c");
        w.end_element();
        w.end_element();
    }
    EXPECT_EQ(stream.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b><k x=\"1\"/>\n  </b>\n  <c/>\n</a>");
    // Large output reaches the stream in blocks and whole.
    std::ostringstream big;
    {
        c_xml_writer w(big, false);
        w.start_element("r");
        for (int i = 0; i < 20000; ++i) {
            w.start_element("c");
            w.write_attribute("i", std::string_view(std::to_string(i)));
            w.end_element();
        }
        w.end_element();
    }
    // The extra 88890 is the digits of 0 to 19999: 10×1 + 90×2 + 900×3 + 9000×4 + 10000×5; an
    // exact size shows no block was lost or written twice.
    EXPECT_EQ(big.str().size(), std::string("<r></r>").size() + 20000 * std::string("<c i=\"\"/>").size() + 88890);
}

TEST(LmxWriter, ManyKeptAttributesEachWithItsOwnPrefix) {
    std::string out;
    {
        c_xml_writer w(out, false);
        w.start_element("root");
        for (int i = 0; i < 50000; ++i) {
            c_foreign_xml a;
            a.name = "p" + std::to_string(i) + ":x";
            a.ns = "urn:" + std::to_string(i);
            a.text = "v";
            // Each prefix is new, so each attribute brings its own declaration.
            ASSERT_EQ(w.write_foreign_attribute(a), ELMX_OK);
        }
        c_foreign_xml again;
        again.name = "p7:x";
        again.ns = "urn:7";
        // The same name in the same namespace is a duplicate even among 50000 attributes.
        EXPECT_EQ(w.write_foreign_attribute(again), ELMX_ATTRIBUTE_ALREADY_READ);
        w.end_element();
    }
    // The first 57 characters cover two declaration and attribute pairs, showing each declaration
    // written just before the attribute that needs it.
    EXPECT_EQ(out.substr(0, 57), "<root xmlns:p0=\"urn:0\" p0:x=\"v\" xmlns:p1=\"urn:1\" p1:x=\"v\"");
    c_xml_reader_memory reader(out.data(), out.size());
    ASSERT_EQ(reader.read_prolog(), ELMX_OK);
    int attributes = 0;
    while (reader.next_attribute()) ++attributes;
    // The reader does not count the 50000 namespace declarations, only the kept attributes.
    EXPECT_EQ(attributes, 50000);
}

TEST(LmxWriter, NamesAndPrefixesAreChecked) {
    std::string out;
    {
        c_xml_writer w(out, false);
        w.set_ns_map(ns_table);
        // Refused start tags open nothing, so root can still become the first element.
        EXPECT_EQ(w.start_element("1bad"), ELMX_NOT_WELL_FORMED);
        EXPECT_EQ(w.start_element("a:b:c"), ELMX_NOT_WELL_FORMED);
        ASSERT_EQ(w.start_element("root"), ELMX_OK);
        // Refused: a space or < inside, empty, a colon at either end, and the reserved xmlns with
        // or without a prefix.
        const char* bad_names[] = {"a b", "", ":a", "a:", "xmlns", "xmlns:p", "x<y"};
        for (const char* name : bad_names)
            EXPECT_EQ(w.write_attribute(name, std::string_view("v")), ELMX_NOT_WELL_FORMED) << name;
        struct Decl {
            const char* prefix;
            const char* ns;
            elmx_error want;
        };
        // xml may be bound only to its own namespace and that namespace to no other prefix; xmlns
        // and its namespace are never declared; a prefix may not be bound to the empty namespace,
        // though the default may; a prefix has no colon.
        const Decl decls[] = {
            {"xml", "urn:x", ELMX_NOT_WELL_FORMED},
            {"p", "http://www.w3.org/XML/1998/namespace", ELMX_NOT_WELL_FORMED},
            {"xmlns", "urn:x", ELMX_NOT_WELL_FORMED},
            {"p", "http://www.w3.org/2000/xmlns/", ELMX_NOT_WELL_FORMED},
            {"p", "", ELMX_NOT_WELL_FORMED},
            {"a:b", "urn:x", ELMX_NOT_WELL_FORMED},
            {"xml", "http://www.w3.org/XML/1998/namespace", ELMX_OK},
            {"", "", ELMX_OK},
        };
        for (const Decl& d : decls) EXPECT_EQ(w.write_ns_declaration(d.prefix, d.ns), d.want) << d.prefix << " " << d.ns;
        // r is not declared in the output but the unit's table has it; zz is unknown.
        ASSERT_EQ(w.start_element("c"), ELMX_OK);
        // r is not in scope but comes from the table set with set_ns_map, and its declaration is
        // written on c after the attribute.
        ASSERT_EQ(w.write_attribute("r:id", std::string_view("rId1")), ELMX_OK);
        EXPECT_EQ(w.end_element(), ELMX_OK);
        ASSERT_EQ(w.start_element("zz:d"), ELMX_OK);
        // zz has no binding anywhere; the error is reported when the element closes, and the
        // record names it.
        EXPECT_EQ(w.end_element(), ELMX_NOT_WELL_FORMED);
        EXPECT_EQ(w.error_record().item, "zz:d");
        w.end_element();
    }
    // The root carries only the two declarations written on it, since write_ns_map_declarations
    // was never called; the compare stops before zz:d.
    EXPECT_EQ(out.substr(0, out.find("<zz:d")),
              "<root xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xmlns=\"\"><c r:id=\"rId1\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>");
}

// Text with white space at either end, as an element's first content, marks
// the element xml:space="preserve" so that readers keep the spaces; text
// without such ends, an element that already says how to treat its spaces,
// and text after a child are written as they are. Both text forms agree.
TEST(LmxWriter, EdgeWhiteSpaceMarksTheElementToPreserveIt) {
    // A trailing CR still marks the element and is written as &#13;; empty text ends the start
    // tag, giving <v></v>, not <v/>; an xml:space written before, even default, is left as it is.
    struct Case {
        const char* text;
        const char* space;  // an xml:space written before the text, or null
        const char* written;
    } cases[] = {
        {"12,346 ", nullptr, "<v xml:space=\"preserve\">12,346 </v>"},
        {" lead", nullptr, "<v xml:space=\"preserve\"> lead</v>"},
        {"\ttab", nullptr, "<v xml:space=\"preserve\">\ttab</v>"},
        {"line\n", nullptr, "<v xml:space=\"preserve\">line\n</v>"},
        {"cr\r", nullptr, "<v xml:space=\"preserve\">cr&#13;</v>"},
        {" ", nullptr, "<v xml:space=\"preserve\"> </v>"},
        {"in side", nullptr, "<v>in side</v>"},
        {"plain", nullptr, "<v>plain</v>"},
        {"", nullptr, "<v></v>"},
        {" kept ", "default", "<v xml:space=\"default\"> kept </v>"},
        {" kept ", "preserve", "<v xml:space=\"preserve\"> kept </v>"},
    };
    for (const Case& c : cases)
        for (bool utf16 : {false, true}) {
            std::string out;
            {
                c_xml_writer w(out, false);
                w.start_element("v");
                if (c.space) {
                    ASSERT_EQ(w.write_attribute("xml:space", std::string_view(c.space)), ELMX_OK);
                }
                std::string text = c.text;
                // The texts are ASCII, so widening each byte gives their UTF-16 form.
                EXPECT_EQ(utf16 ? w.write_text(std::u16string(text.begin(), text.end())) : w.write_text(text), ELMX_OK);
                w.end_element();
            }
            EXPECT_EQ(out, c.written) << c.text << (utf16 ? " (UTF-16)" : "");
        }

    // Text after a child, and a second text, leave the element as it is.
    std::string out;
    {
        c_xml_writer w(out, false);
        w.start_element("p");
        // "a" has no edge spaces, so nothing is marked, and " b " is no longer the first content.
        w.write_text("a");
        w.write_text(" b ");
        w.start_element("x");
        w.end_element();
        // After a child, a leading space marks nothing either.
        w.write_text(" c");
        w.end_element();
    }
    EXPECT_EQ(out, "<p>a b <x/> c</p>");
}

namespace {

const std::string mc_ns = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Our namespaces under their fixed prefixes, as a part's table holds them.
const c_ns_row part_table[] = {
    {1000, "", "urn:main"},
    {1001, "r", "urn:rel"},
    {1002, "xdr", "urn:xdr"},
    {0, nullptr, nullptr},
};

c_foreign_xml kept(std::string name, std::string ns, std::string value, std::vector<ns_pair> namespaces = {}) {
    // The braces follow the field order ns, name, text, namespaces, which differs from the order
    // of the parameters.
    return {std::move(ns), std::move(name), std::move(value), std::move(namespaces)};
}

// Opens the root of a part's writer: the table's declarations, then decls.
void start_part_root(c_xml_writer& w, const std::vector<ns_pair>& decls) {
    w.set_ns_map(part_table);
    w.start_element("root");
    // The table's declarations go straight after the start tag, before any other attribute or
    // declaration.
    w.write_ns_map_declarations();
    for (const ns_pair& d : decls) EXPECT_EQ(w.write_ns_declaration(d.prefix, d.ns), ELMX_OK) << d.prefix;
}

struct kept_prefix_case {
    const char* what;
    std::vector<ns_pair> root_decls;   // kept declarations of the root, after the table's
    bool on_child;                     // the kept attributes go on <c r:id="rId1">, else on the root
    std::vector<c_foreign_xml> attributes;
    const char* written;               // what follows the table's declarations
};

}  // namespace

// A kept attribute whose prefix the output binds to another namespace (ours
// from the table, or another kept one on the same tag) is written under a
// prefix of its own, and markup-compatibility lists that name it follow.
TEST(LmxWriter, KeptAttributeGetsAPrefixOfItsOwn) {
    const std::string mc_decl = " xmlns:mc=\"" + mc_ns + "\"";
    // The table binds r and xdr to our namespaces, so a kept attribute under either with another
    // namespace gets a numbered prefix; here the numbers run on across prefixes, r1 then xdr2, and
    // a namespace given one keeps it, r:b becoming r1:b. Lists are rewritten to those prefixes,
    // and an unchanged list keeps its bytes.
    const std::vector<kept_prefix_case> cases = {
        {"table prefix on the root", {}, false, {kept("r:a", "urn:x", "1")},
         " xmlns:r1=\"urn:x\" r1:a=\"1\"/>"},
        {"xdr too, one prefix per namespace", {}, false,
         {kept("r:a", "urn:x", "1"), kept("xdr:a", "urn:y", "2"), kept("r:b", "urn:x", "3")},
         " xmlns:r1=\"urn:x\" r1:a=\"1\" xmlns:xdr2=\"urn:y\" xdr2:a=\"2\" r1:b=\"3\"/>"},
        {"prefix declared on this tag to another namespace", {{"q", "urn:q"}}, false,
         {kept("q:a", "urn:other", "1")}, " xmlns:q=\"urn:q\" xmlns:q1=\"urn:other\" q1:a=\"1\"/>"},
        {"same namespace: as read", {{"q", "urn:q"}}, false, {kept("q:a", "urn:q", "1")},
         " xmlns:q=\"urn:q\" q:a=\"1\"/>"},
        {"our r:id below stays ours", {}, true, {kept("r:x", "urn:x", "1")},
         "><c r:id=\"rId1\" xmlns:r1=\"urn:x\" r1:x=\"1\"/></root>"},
        {"an inherited binding to another namespace is not rebound", {{"q", "urn:q"}}, true,
         {kept("q:a", "urn:other", "1")},
         " xmlns:q=\"urn:q\"><c r:id=\"rId1\" xmlns:q1=\"urn:other\" q1:a=\"1\"/></root>"},
        {"Ignorable renamed with the attribute", {{"mc", mc_ns}}, false,
         {kept("mc:Ignorable", mc_ns, "r", {{"r", "urn:x"}}), kept("r:a", "urn:x", "1")},
         " xmlns:mc=\"\x01\" xmlns:r1=\"urn:x\" mc:Ignorable=\"r1\" r1:a=\"1\"/>"},
        {"qualified-name lists", {{"mc", mc_ns}}, false,
         {kept("mc:ProcessContent", mc_ns, "r:* x:y", {{"r", "urn:x"}, {"x", "urn:y"}}),
          kept("mc:PreserveAttributes", mc_ns, "xdr:a", {{"xdr", "urn:z"}}),
          kept("mc:MustUnderstand", mc_ns, "r", {{"r", "urn:x"}})},
         " xmlns:mc=\"\x01\" xmlns:r1=\"urn:x\" xmlns:x=\"urn:y\" mc:ProcessContent=\"r1:* x:y\" "
         "xmlns:xdr2=\"urn:z\" mc:PreserveAttributes=\"xdr2:a\" mc:MustUnderstand=\"r1\"/>"},
        {"tokens unbound where read: dropped only where they would name ours", {{"mc", mc_ns}}, false,
         {kept("mc:Ignorable", mc_ns, "r zz\txdr", {}), kept("mc:PreserveElements", mc_ns, "r:e zz:e", {})},
         " xmlns:mc=\"\x01\" mc:Ignorable=\"zz\" mc:PreserveElements=\"zz:e\"/>"},
        {"a list that changes nothing is kept as read", {{"mc", mc_ns}, {"a", "urn:a"}}, false,
         {kept("mc:Ignorable", mc_ns, " a\ta ", {{"a", "urn:a"}})},
         " xmlns:mc=\"\x01\" xmlns:a=\"urn:a\" mc:Ignorable=\" a&#9;a \"/>"},
        {"prefixes a list names get declared", {{"mc", mc_ns}}, true,
         {kept("mc:Ignorable", mc_ns, "x14ac", {{"x14ac", "urn:x14ac"}})},
         " xmlns:mc=\"\x01\"><c r:id=\"rId1\" xmlns:x14ac=\"urn:x14ac\" mc:Ignorable=\"x14ac\"/></root>"},
        {"fresh prefixes skip taken names", {{"r1", "urn:one"}}, false,
         {kept("r2:b", "urn:two", "2"), kept("r:a", "urn:x", "1")},
         " xmlns:r1=\"urn:one\" xmlns:r2=\"urn:two\" r2:b=\"2\" xmlns:r3=\"urn:x\" r3:a=\"1\"/>"},
    };
    for (const kept_prefix_case& c : cases) {
        std::string out;
        {
            c_xml_writer w(out, false);
            start_part_root(w, c.root_decls);
            if (c.on_child) {
                w.start_element("c");
                // Our own r:id goes on c first, so r there must keep the table's namespace.
                w.write_attribute("r:id", std::string_view("rId1"));
            }
            for (const c_foreign_xml& a : c.attributes) EXPECT_EQ(w.write_foreign_attribute(a), ELMX_OK) << c.what;
            if (c.on_child) w.end_element();
            w.end_element();
        }
        // Every case starts with the table's three declarations on the root.
        std::string expected = "<root xmlns=\"urn:main\" xmlns:r=\"urn:rel\" xmlns:xdr=\"urn:xdr\"" + std::string(c.written);
        // Each \x01 in the expected text is replaced by the markup-compatibility namespace.
        for (std::size_t at; (at = expected.find('\x01')) != std::string::npos;) expected.replace(at, 1, mc_ns);
        EXPECT_EQ(out, expected) << c.what;
        expect_well_formed(out);
    }
}

// The prefix chosen for a namespace is used again further on: in scope as is,
// declared again out of it; names hostile documents take are passed over once.
TEST(LmxWriter, RenamedPrefixIsUsedAgainForItsNamespace) {
    std::string out;
    {
        c_xml_writer w(out, false);
        w.set_ns_map(part_table);
        w.start_element("root");
        w.write_ns_map_declarations();
        // Declaring r1 to r3000 takes all those names, so the fresh prefix for urn:x must be
        // r3001.
        for (int i = 1; i <= 3000; ++i)
            ASSERT_EQ(w.write_ns_declaration("r" + std::to_string(i), "urn:" + std::to_string(i)), ELMX_OK);
        for (int i = 0; i < 2; ++i) {
            w.start_element("c");
            // In the second pass the first c has closed, so r3001 is out of scope and is declared
            // again under the same name.
            ASSERT_EQ(w.write_foreign_attribute(kept("r:a", "urn:x", "1")), ELMX_OK);
            w.start_element("d");
            // Inside c the binding is in scope, so d uses r3001 without a declaration.
            ASSERT_EQ(w.write_foreign_attribute(kept("r:b", "urn:x", "2")), ELMX_OK);
            w.end_element();
            w.end_element();
        }
        w.end_element();
    }
    const std::string child = "<c xmlns:r3001=\"urn:x\" r3001:a=\"1\"><d r3001:b=\"2\"/></c>";
    // Both passes give the same child text, right after the last root declaration.
    EXPECT_NE(out.find("\"urn:3000\">" + child + child + "</root>"), std::string::npos) << out.substr(out.size() - 200);
}

// A kept element whose markup-compatibility lists name prefixes (mc:Choice
// Requires, mc:Ignorable and the others on any element in it) keeps what they
// named: each such prefix that the output binds otherwise, or not at all, is
// declared on it with the namespace it had where it was read. One bound the
// same, declared inside, or bound nowhere where it was read adds nothing.
TEST(LmxWriter, KeptElementKeepsTheNamespacesItsListsName) {
    const std::string mc_decl = "xmlns:mc=\"" + mc_ns + "\"";
    const ns_pair mc{"mc", mc_ns};
    struct Case {
        const char* what;
        std::string source_decls;  // on the source's root
        std::string kept;          // its first child
        std::vector<ns_pair> output_decls;  // on the output's root, after the table's
        std::string added;         // declarations added to the kept element
    };
    // Only q, the element's own prefix, is added when Requires sits outside mc:Choice; a prefix
    // declared on the kept element itself, or bound nowhere in the source, adds nothing.
    const Case cases[] = {
        {"Choice Requires names r, which ours binds to another namespace",
         mc_decl + " xmlns:r=\"urn:x\" xmlns:q=\"urn:q\"",
         "<mc:AlternateContent><mc:Choice Requires=\"r\"><q:thing/></mc:Choice><mc:Fallback/></mc:AlternateContent>",
         {mc}, " xmlns:r=\"urn:x\" xmlns:q=\"urn:q\""},
        {"Requires naming several, one unbound in the output", mc_decl + " xmlns:r=\"urn:x\" xmlns:s=\"urn:s\"",
         "<mc:AlternateContent><mc:Choice Requires=\" s&#9;r\"/></mc:AlternateContent>", {mc},
         " xmlns:s=\"urn:s\" xmlns:r=\"urn:x\""},
        {"bound the same in the output: the bytes as read", mc_decl + " xmlns:x14=\"urn:x14\"",
         "<mc:AlternateContent><mc:Choice Requires=\"x14\"><x14:a/></mc:Choice></mc:AlternateContent>",
         {mc, {"x14", "urn:x14"}}, ""},
        {"lists on an element inside", mc_decl + " xmlns:xdr=\"urn:y\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"",
         "<q:outer><q:inner mc:Ignorable=\"xdr\" mc:ProcessContent=\"xdr:e\" mc:PreserveAttributes=\"p:*\" "
         "mc:PreserveElements=\"q:e plain\" mc:MustUnderstand=\"xdr\"/></q:outer>",
         {}, " xmlns:q=\"urn:q\" xmlns:mc=\"\x01\" xmlns:xdr=\"urn:y\" xmlns:p=\"urn:p\""},
        {"declared on the kept element itself", mc_decl + " xmlns:r=\"urn:x\"",
         "<mc:AlternateContent xmlns:r=\"urn:z\"><mc:Choice Requires=\"r\"/></mc:AlternateContent>", {mc}, ""},
        {"bound nowhere where read", mc_decl,
         "<mc:AlternateContent><mc:Choice Requires=\"r zz\"/></mc:AlternateContent>", {mc}, ""},
        {"Requires outside mc:Choice is no list", mc_decl + " xmlns:r=\"urn:x\" xmlns:q=\"urn:q\"",
         "<q:thing Requires=\"r\"/>", {mc}, " xmlns:q=\"urn:q\""},
    };
    for (const Case& c : cases) {
        // The kept element is the first child of a source root carrying the case's declarations.
        const std::string source = "<root " + c.source_decls + ">" + c.kept + "</root>";
        c_xml_reader_memory reader(source.data(), source.size());
        reader_event ev;
        ASSERT_EQ(reader.read_prolog(), ELMX_OK) << c.what;
        // One step from the root reaches the kept element.
        ASSERT_EQ(reader.next_content(ev), ELMX_OK) << c.what;
        c_foreign_xml kept;
        ASSERT_EQ(reader.capture_element(kept), ELMX_OK) << c.what;
        std::string out;
        {
            c_xml_writer w(out, false);
            start_part_root(w, c.output_decls);
            ASSERT_EQ(w.write_foreign_element(kept), ELMX_OK) << c.what;
            w.end_element();
        }
        // The first space, slash or > ends the kept element's name; the added declarations are
        // spliced in right after it.
        const std::size_t name_end = c.kept.find_first_of(" />");
        std::string expected = c.kept.substr(0, name_end) + c.added + c.kept.substr(name_end);
        for (std::size_t at; (at = expected.find('\x01')) != std::string::npos;) expected.replace(at, 1, mc_ns);
        // The kept element must be the root's last content: the bytes as read plus the added
        // declarations.
        EXPECT_NE(out.find(">" + expected + "</root>"), std::string::npos) << c.what << "\n" << out;
        expect_well_formed(out);
    }
}
