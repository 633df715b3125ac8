// The order editor's commands: the cursor and the box's view row, pages, insert and delete
// with the end mark, and digit entry.

#include "tracker/editors/order_editor.h"

#include "platform/console/number_fields.h"
#include "tracker/editors/two_digit_cursor.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>

namespace tracker {

namespace {

constexpr uint8_t UpScan = 0x48;
constexpr uint8_t DownScan = 0x50;
constexpr uint8_t LeftScan = 0x4B;
constexpr uint8_t RightScan = 0x4D;
constexpr uint8_t PageUpScan = 0x49;
constexpr uint8_t PageDownScan = 0x51;
constexpr uint8_t HomeScan = 0x47;
constexpr uint8_t EndScan = 0x4F;
constexpr uint8_t InsertScan = 0x52;
constexpr uint8_t DeleteScan = 0x53;

constexpr int LastOrder = OrderListSize - 1;
constexpr int LastViewRow = OrderBoxRows - 1;
// The first order of the box's last page.
constexpr int LastPageStart = OrderListSize - OrderBoxRows;

void orderUp() {
    if (editor.cursorOrder == 0) return;
    --editor.cursorOrder;
    // While the row is above 0 it falls with the order, so the box's first order (cursorOrder -
    // orderViewRow) stays put; on row 0 only the order falls and the list scrolls by one.
    if (editor.orderViewRow > 0) --editor.orderViewRow;
}

void orderDown() {
    if (editor.cursorOrder >= LastOrder) return;
    ++editor.cursorOrder;
    if (editor.orderViewRow < LastViewRow) ++editor.orderViewRow;
}

void firstOrder() {
    editor.cursorOrder = 0;
    editor.orderViewRow = 0;
}

// Order 127 on row 15 makes the box start at order 112, its last full page.
void lastOrder() {
    editor.cursorOrder = LastOrder;
    editor.orderViewRow = LastViewRow;
}

void pageUp() {
    if (editor.cursorOrder < OrderBoxRows) {
        firstOrder();
        return;
    }
    editor.cursorOrder = static_cast<uint16_t>(editor.cursorOrder - OrderBoxRows);
    // The row may not exceed the order, or the box would start before order 0: from order 20 on
    // row 10 the cursor goes to order 4, and the row drops to 4.
    if (editor.cursorOrder < editor.orderViewRow) editor.orderViewRow = editor.cursorOrder;
}

void pageDown() {
    if (editor.cursorOrder >= LastPageStart) {
        lastOrder();
        return;
    }
    editor.cursorOrder = static_cast<uint16_t>(editor.cursorOrder + OrderBoxRows);
    // Keeps the box from running past the list's end: from order 100 on row 2 the cursor goes to
    // 116, where the box would start at 114, so the row becomes 4 and the start 112.
    if (editor.cursorOrder - editor.orderViewRow > LastPageStart)
        editor.orderViewRow = static_cast<uint16_t>(editor.cursorOrder - LastPageStart);
}

// Entries 126 down to the cursor's move one place up; the one at the cursor stands twice.
void insertOrder() {
    const int cursor = editor.cursorOrder;
    if (cursor > LastOrder - 1) return;
    // Runs from the end downwards so that each entry is read before it is overwritten; the old
    // entry 127 drops out.
    for (int index = LastOrder; index > cursor; --index) setOrderEntry(index, headerCopy.orders[size_t(index - 1)]);
    editor.songSaved = 0;
}

// Entries after the cursor move one place down over it; the last becomes the end mark.
void deleteOrder() {
    // Runs upwards, again reading each entry before overwriting it. On order 127 the loop does
    // nothing and just the end mark is written.
    for (int index = editor.cursorOrder; index < LastOrder; ++index) setOrderEntry(index, headerCopy.orders[size_t(index + 1)]);
    setOrderEntry(LastOrder, OrderEnd);
    editor.songSaved = 0;
}

// 0x40..0x7F name patterns beyond the 64 slots (the engine ends the list there).
bool namesMissingPattern(uint8_t entry) { return entry >= MaxPatterns && !(entry & 0x80); }

}  // namespace

void setOrderEntry(int index, uint8_t value) {
    if (index < 0 || index > LastOrder) return;
    headerCopy.orders[size_t(index)] = value;
    engine.orderCopy[size_t(index)] = value;
}

// The order is clamped before the row is compared with it, so the last test works on a valid
// order. The commands and enterOrderDigit index the list by cursorOrder and rely on this range.
void enterOrderEditor() {
    editor.activeEditor = OrderEditor;
    editor.cursorOrder = static_cast<uint16_t>(std::min<int>(editor.cursorOrder, LastOrder));
    editor.orderViewRow = static_cast<uint16_t>(std::min<int>(editor.orderViewRow, LastViewRow));
    if (editor.cursorOrder < editor.orderViewRow) editor.orderViewRow = editor.cursorOrder;
}

void orderCommand(uint8_t scan) {
    switch (scan) {
        case UpScan: orderUp(); break;
        case DownScan: orderDown(); break;
        case LeftScan: digitLeft(editor.orderDigit, &orderUp); break;
        case RightScan: digitRight(editor.orderDigit, &orderDown); break;
        case PageUpScan: pageUp(); break;
        case PageDownScan: pageDown(); break;
        case HomeScan: firstOrder(); break;
        case EndScan: lastOrder(); break;
        case InsertScan: insertOrder(); break;
        case DeleteScan: deleteOrder(); break;
        default: break;
    }
}

bool enterOrderDigit(uint8_t ascii) {
    const int digit = console::hexDigitValue(ascii);
    if (digit < 0) return false;
    const int cursor = editor.cursorOrder;
    const uint8_t entry = headerCopy.orders[size_t(cursor)];
    const uint8_t value = withDigit(entry, editor.orderDigit, digit);
    // Tested before anything is stored, so a refused digit leaves entry and cursor alone. With
    // 0x12, a high digit 4 gives 0x42 and is refused, while 8 gives 0x92, which has bit 7 set and
    // passes.
    if (namesMissingPattern(value)) return false;
    setOrderEntry(cursor, value);
    // Comes after the store, as orderDown may change cursorOrder.
    digitRight(editor.orderDigit, &orderDown);
    editor.songSaved = 0;
    return true;
}

}  // namespace tracker
