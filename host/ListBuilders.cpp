// Building the class, method, property and constant lists for Omnis.
#include "host/ListBuilders.h"

#include <memory>

#include "host/HostCalls.h"
#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/HostValue.h"
#include "host/Params.h"
#include "host/StringTable.h"

namespace ledgerline::host {

namespace {

// The list a builder fills: the one the return value holds, or a new one
// that becomes the return value when the builder is done.
class ResultList {
public:
    // Parameter node 0 holds the call's return value. When it already carries a list, the builder
    // fills that list in place and nothing is handed back at the end.
    explicit ResultList(CallContext& context) : _context(context) {
        if (const omnis::ParamNode* node = findParamNode(context.info, 0)) {
            HostValue value(node->value);
            if (typeOf(value) == omnis::TypeList) {
                _list = std::make_unique<HostList>(valueOps().valueGetList(node->value, 0, 0, 0));
                return;
            }
        }
        // Otherwise a fresh list is made and marked new, so that the destructor installs it as the
        // return value.
        _list = std::make_unique<HostList>();
        _isNew = true;
    }
    // This runs when the builder's ResultList leaves scope, so the return value is set only after
    // every row is filled. Without call info there is nowhere to put it.
    ~ResultList() {
        if (!_isNew || !_context.info) return;
        HostValue value;
        value.setList(*_list);
        setReturnValue(*_context.info, value);
    }
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    HostList& list() { return *_list; }

private:
    CallContext& _context;
    std::unique_ptr<HostList> _list;
    bool _isNew = false;
};

// Cells are fetched with creation allowed. When no handle comes back, the cell is left unwritten
// without any error.
void setCodePointsCell(const HostList& list, std::int32_t row, std::int32_t column, std::u32string_view text) {
    if (omnis::ValueHandle cell = list.cell(row, column, true)) HostValue(cell).setCodePoints(text);
}

// Table values arrive widened to 64 bits but are stored as 32-bit host integers.
void setIntCell(const HostList& list, std::int32_t row, std::int32_t column, std::int64_t number) {
    if (omnis::ValueHandle cell = list.cell(row, column, true))
        HostValue(cell).setInt(static_cast<std::int32_t>(number));
}

// Loads the resource text for textId into a 255-character host string and writes it as the cell's
// text.
void setTextCell(const HostList& list, std::int32_t row, std::int32_t column, std::uint32_t textId) {
    omnis::HostString text = makeHostString(255);
    loadResourceString(resourceModule(), textId, text);
    setCodePointsCell(list, row, column, view(text));
}

// Adds one row per entry of the method's params array, with columns name, type, flags and extra
// flags. A null array gives no rows, and the first failed addRow (row 0) ends the list early.
void fillParams(HostList& list, const MethodRow& method) {
    for (std::uint32_t i = 0; i < method.paramCount && method.params; ++i) {
        const ParamRow& param = method.params[i];
        const std::int32_t row = list.addRow();
        if (row == 0) return;
        setTextCell(list, row, 1, param.nameTextId);
        setIntCell(list, row, 2, param.type);
        setIntCell(list, row, 3, param.flags);
        setIntCell(list, row, 4, param.extraFlags);
    }
}

}  // namespace

// Columns are class id, name, flags and group. The group text goes only on the first row of each
// run of equal group ids, so groups 7, 7, 9 label rows 1 and 3. A failed addRow stops the list,
// but the builder still answers 1.
omnis::MsgResult listObjects(CallContext& context, std::span<const ObjectClassRow> rows) {
    ResultList result(context);
    HostList& list = result.list();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ObjectClassRow& entry = rows[i];
        const std::int32_t row = list.addRow();
        if (row == 0) break;
        setIntCell(list, row, 1, entry.classId);
        setTextCell(list, row, 2, entry.nameTextId);
        setIntCell(list, row, 3, entry.flags);
        if (i == 0 || rows[i - 1].groupTextId != entry.groupTextId) setTextCell(list, row, 4, entry.groupTextId);
    }
    return 1;
}

omnis::MsgResult listMethodRows(CallContext& context, std::span<const MethodRow> rows) {
    ResultList result(context);
    HostList& list = result.list();
    for (const MethodRow& method : rows) {
        const std::int32_t row = list.addRow();
        if (row == 0) break;
        setIntCell(list, row, 1, method.id);
        setTextCell(list, row, 2, method.nameTextId);
        setIntCell(list, row, 3, method.resultType);
        setIntCell(list, row, 4, method.flags);
        setIntCell(list, row, 5, method.extraFlags);
        HostList params;
        fillParams(params, method);
        // Each method row carries its parameter list as a nested list in column 6.
        if (omnis::ValueHandle cell = list.cell(row, 6, true)) HostValue(cell).setList(params);
    }
    return 1;
}

omnis::MsgResult listPropertyRows(CallContext& context, std::span<const PropertyRow> rows) {
    ResultList result(context);
    HostList& list = result.list();
    for (const PropertyRow& property : rows) {
        const std::int32_t row = list.addRow();
        if (row == 0) break;
        setIntCell(list, row, 1, property.id);
        setTextCell(list, row, 2, property.nameTextId);
        setIntCell(list, row, 3, property.type);
        setIntCell(list, row, 4, property.flags);
        setIntCell(list, row, 5, property.extraFlags);
        setIntCell(list, row, 6, property.firstConstantTextId);
        setIntCell(list, row, 7, property.lastConstantTextId);
    }
    return 1;
}

// first and last are inclusive, so first 10 and last 12 try three ids. Ids whose text loads as
// empty are skipped, so row numbers have no gaps but the ids can.
omnis::MsgResult listConstants(CallContext& context, std::uint32_t first, std::uint32_t last) {
    ResultList result(context);
    HostList& list = result.list();
    for (std::uint32_t id = first; id <= last; ++id) {
        omnis::HostString text = makeHostString(255);
        if (loadResourceString(resourceModule(), id, text) == 0) continue;
        const std::int32_t row = list.addRow();
        if (row == 0) break;
        setIntCell(list, row, 1, id);
        setCodePointsCell(list, row, 2, view(text));
    }
    return 1;
}

}  // namespace ledgerline::host
