// Row elements in the forms producers write, which either edition's
// worksheet reads and writes back unchanged: spans usual and odd, defaults
// given explicitly, every flag on and off, kept attributes, an extension list.
#pragma once

#include <string>
#include <vector>

namespace row_forms {

inline std::vector<std::string> rowForms() {
    std::vector<std::string> rows = {
        "<row r=\"1\" spans=\"1:10\"/>",
        "<row r=\"1\" spans=\"16384:16384\"><c r=\"XFD1\"/></row>",
        "<row r=\"2\" spans=\"1:10 12:14\"/>",
        "<row spans=\"01:10\"/>",
        "<row spans=\"0:0\"/>",
        "<row spans=\"1:65536\"/>",
        "<row spans=\"1\"/>",
        "<row spans=\"\"/>",
        "<row r=\"3\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" "
        "collapsed=\"false\"/>",
        "<row r=\"4\" spans=\"2:3\" s=\"0\" customFormat=\"true\" ht=\"409.5\" hidden=\"true\" customHeight=\"true\" "
        "outlineLevel=\"255\" collapsed=\"true\" thickTop=\"true\" thickBot=\"true\" ph=\"true\"/>",
        "<row r=\"4294967295\" s=\"4294967295\" ht=\"0.0\"/>",
        "<row r=\"6\" spans=\"1:3\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\"><c r=\"A6\"/></row>",
        "<row r=\"7\" spans=\"2:2\"><c r=\"B7\"/><extLst/></row>",
    };
    for (const char* flag : {"customFormat", "hidden", "customHeight", "collapsed", "thickTop", "thickBot", "ph"})
        for (const char* value : {"true", "false"})
            rows.push_back(std::string("<row r=\"5\" ") + flag + "=\"" + value + "\"/>");
    return rows;
}

}  // namespace row_forms
