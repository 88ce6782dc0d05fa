// Layout checks of the Omnis interface records: every callback table keeps
// the host's entry numbers as slot numbers.
#include "platform/omnis/OmnisInterface.h"

namespace omnis {
namespace {

// Gives the byte offset of entry n in a table made only of pointer-sized entries. For example,
// slot(15) is 120 with 8-byte pointers.
constexpr std::size_t slot(std::size_t n) { return n * sizeof(void*); }

// The tables mix function pointers with void* padding, so counting in sizeof(void*) works only if
// the two have the same size.
static_assert(sizeof(void (*)()) == sizeof(void*), "function pointers must be pointer-sized");
// Each check pins one named entry to its host entry number, so a miscounted reserved array fails
// to compile. Here reserved0[15] fills slots 0 to 14, which puts hostNewInstance at 15 and
// hostCallMethod at 17.
static_assert(offsetof(ServiceTable, hostNewInstance) == slot(15));
static_assert(offsetof(ServiceTable, hostCallMethod) == slot(17));
static_assert(offsetof(ServiceTable, hostInstanceKey) == slot(31));
static_assert(offsetof(ServiceTable, hostAdjustResourceText) == slot(42));
static_assert(offsetof(ServiceTable, hostReceiveResourceText) == slot(43));
static_assert(offsetof(ValueTable, valueGetText) == slot(5));
static_assert(offsetof(ValueTable, valueGetNumber) == slot(10));
static_assert(offsetof(ValueTable, valueSetBytes) == slot(22));
// reserved23[15] fills slots 23 to 37, so valueType must land at 38.
static_assert(offsetof(ValueTable, valueType) == slot(38));
static_assert(offsetof(ValueTable, valueTextView) == slot(45));
static_assert(offsetof(ValueTable, valueEvaluate) == slot(50));
static_assert(offsetof(ValueTable, valueClear) == slot(54));
static_assert(offsetof(ValueTable, valueGetObjectRef) == slot(61));
static_assert(offsetof(ValueTable, valueSetConstant) == slot(63));
static_assert(offsetof(ListTable, listReadCell) == slot(8));
static_assert(offsetof(ListTable, listColumnName) == slot(12));
static_assert(offsetof(ListTable, listAddRow) == slot(13));
static_assert(offsetof(ListTable, listColumnCount) == slot(24));
// reserved26[9] fills slots 26 to 34, so listAddColumn sits at 35.
static_assert(offsetof(ListTable, listAddColumn) == slot(35));
static_assert(offsetof(ListTable, listColumnDefinition) == slot(37));

}  // namespace
}  // namespace omnis
