/*
 * Keeps a single-line edit's undo history outside the line edit. Before each change the field
 * makes, TCustomEditEx asks its TEditUndoer to push the current text and selection. Those changes
 * are a typed character, Delete with something to remove, an input-method commit, a drop, or cut,
 * paste and delete from its menu. Undo and ReDo then move records between the undoer's two stacks.
 * Key presses are first turned into the character they type, so in standard shortcut mode Ctrl+A,
 * Ctrl+Y and Ctrl+Z act before the line edit sees them.
 */
#include "ui/SpinButtons.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <memory>
#include <optional>

namespace brenlock {

namespace {

// All three alignments are centred vertically; left justify leaves the switch and takes the final
// return.
Qt::Alignment ToQt(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The characters TypedCharacter gives for the keys the standard shortcut mode handles itself.
constexpr char16_t SelectAllChar = 1, BackspaceChar = 8, RedoChar = 25, UndoChar = 26;

// The character a key press types into the field, the way the field's keyboard rules count it:
// Ctrl with a letter gives the control characters 1 to 26, Backspace 8, Enter 13, Escape 27.
// Keys that type nothing (arrows, Delete, function keys) give none.
std::optional<char16_t> TypedCharacter(const QKeyEvent& event) {
  const auto modifiers = event.modifiers();
  const int key = event.key();
  // Ctrl+Alt with a letter is not a control character; it falls through to the event's text.
  if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A &&
      key <= Qt::Key_Z)
    return static_cast<char16_t>(key - Qt::Key_A + 1);
  switch (key) {
    case Qt::Key_Backspace:
      return BackspaceChar;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return u'\r';
    case Qt::Key_Escape:
      return u'\x1b';
    default:
      break;
  }
  const QString text = event.text();
  // Text below 32, or 127, is a control code the switch above does not name, and counts as typing
  // nothing.
  if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
    return text.at(0).unicode();
  return std::nullopt;
}

}  // namespace

TUndoRecord TEditUndoer::Current() const {
  return {Edit.text(), Edit.SelStart(), Edit.SelLength()};
}

void TEditUndoer::SaveUndoState() {
  UndoStack.push_back(Current());
  RedoStack.clear();
}

void TEditUndoer::Restore(const TUndoRecord& record) {
  Edit.setText(record.Text);
  // Focus is taken only where the field can hold it. The selection is set after the text because
  // setting the text moves the cursor to its end.
  if (Edit.isEnabled() && Edit.isVisible() && Edit.focusPolicy() != Qt::NoFocus) Edit.setFocus();
  Edit.update();
  Edit.SetSelStart(record.SelStart);
  Edit.SetSelLength(record.SelLength);
}

void TEditUndoer::Step(std::vector<TUndoRecord>& from, std::vector<TUndoRecord>& to) {
  if (from.empty()) return;
  // The current state is kept before restoring, so the opposite step can return to it. With saved
  // A and B and current C, two undos then one redo end on B.
  to.push_back(Current());
  const TUndoRecord record = std::move(from.back());
  from.pop_back();
  Restore(record);
}

void TEditUndoer::Undo() {
  Step(UndoStack, RedoStack);
}

void TEditUndoer::ReDo() {
  Step(RedoStack, UndoStack);
}

TCustomEditEx::TCustomEditEx(QWidget* parent) : QLineEdit(parent) {
  setAlignment(ToQt(FAlignment));
}

void TCustomEditEx::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  setAlignment(ToQt(value));
}

std::int32_t TCustomEditEx::SelStart() const {
  return hasSelectedText() ? selectionStart() : cursorPosition();
}

std::int32_t TCustomEditEx::SelLength() const {
  return hasSelectedText() ? selectionLength() : 0;
}

void TCustomEditEx::SetSelStart(std::int32_t value) {
  deselect();
  setCursorPosition(value);
}

void TCustomEditEx::SetSelLength(std::int32_t value) {
  // The start is read before anything changes, so a length of 0 or less collapses to a caret
  // there. Start 4 with length 3 selects characters 4 to 6.
  const int start = SelStart();
  if (value > 0)
    setSelection(start, value);
  else
    SetSelStart(start);
}

void TCustomEditEx::Undo() {
  FUndoer.Undo();
  emit OnUndo();
}

void TCustomEditEx::ReDo() {
  FUndoer.ReDo();
  emit OnReDo();
}

void TCustomEditEx::keyPressEvent(QKeyEvent* event) {
  // Delete saves a state only when it has something to remove. At the end of the text with nothing
  // selected, it pushes no record and keeps the redo stack.
  if (event->key() == Qt::Key_Delete && (SelStart() < text().size() || SelLength() > 0))
    FUndoer.SaveUndoState();

  // Ctrl with a letter gives key minus Key_A plus 1: Ctrl+A is 1, Ctrl+Y 25, Ctrl+Z 26.
  if (const auto typed = TypedCharacter(*event)) {
    if (FShortCutMode == TShortcutMode::smStandard) {
      switch (*typed) {
        case SelectAllChar:
          selectAll();
          event->accept();
          return;
        case RedoChar:
          ReDo();
          event->accept();
          return;
        case UndoChar:
          Undo();
          event->accept();
          return;
        case BackspaceChar:
          // Backspace at the start with nothing selected removes nothing, so it is swallowed
          // before any state is saved.
          if (SelStart() == 0 && SelLength() == 0) {
            event->accept();
            return;
          }
          break;
        default:
          break;
      }
    }
    // This saves a state before the line edit applies the key. It covers every other typed
    // character, Enter and Escape included, and the shortcut characters when the mode is not
    // standard.
    FUndoer.SaveUndoState();
  }
  // The line edit's own undo history is never used: its undo and redo keys do nothing here.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TCustomEditEx::focusOutEvent(QFocusEvent* event) {
  // The base handler runs first, so OnKillFocus listeners see the field after its own focus-out
  // handling.
  QLineEdit::focusOutEvent(event);
  emit OnKillFocus();
}

void TCustomEditEx::contextMenuEvent(QContextMenuEvent* event) {
  // exec blocks until the menu closes; the unique_ptr then deletes it, since the menu belongs to
  // the caller.
  const std::unique_ptr<QMenu> menu(CreateContextMenu());
  menu->exec(event->globalPos());
}

// Text composed by an input method, or dropped, changes the field as typing does: one undo level.
void TCustomEditEx::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) FUndoer.SaveUndoState();
  QLineEdit::inputMethodEvent(event);
}

void TCustomEditEx::dropEvent(QDropEvent* event) {
  // A read-only field saves nothing here, which keeps its redo stack.
  if (!isReadOnly()) FUndoer.SaveUndoState();
  QLineEdit::dropEvent(event);
}

QMenu* TCustomEditEx::CreateContextMenu() {
  // The line edit's own menu would undo through its own history, so the field builds the same
  // menu on its own stacks; the commands that change the text save a state first, as typing does.
  auto* menu = new QMenu(this);
  const bool editable = !isReadOnly();
  // Cut and copy need the text shown as typed, so a password or no-echo field offers neither.
  const bool shown = echoMode() == QLineEdit::Normal;
  const auto add = [&](const char* name, const QString& caption, QKeySequence::StandardKey key, bool enabled,
                       auto&& slot) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // Delete passes UnknownKey and so gets no shortcut.
    if (key != QKeySequence::UnknownKey) item->setShortcut(QKeySequence(key));
    item->setEnabled(enabled);
    connect(item, &QAction::triggered, this, slot);
  };
  add("edit-undo", tr("&Undo"), QKeySequence::Undo, editable && FUndoer.UndoCount() > 0, [this] { Undo(); });
  add("edit-redo", tr("&Redo"), QKeySequence::Redo, editable && FUndoer.RedoCount() > 0, [this] { ReDo(); });
  menu->addSeparator();
  add("edit-cut", tr("Cu&t"), QKeySequence::Cut, editable && shown && hasSelectedText(), [this] {
    FUndoer.SaveUndoState();
    cut();
  });
  add("edit-copy", tr("&Copy"), QKeySequence::Copy, shown && hasSelectedText(), [this] { copy(); });
  const QClipboard* clipboard = QGuiApplication::clipboard();
  add("edit-paste", tr("&Paste"), QKeySequence::Paste, editable && clipboard && !clipboard->text().isEmpty(),
      [this] {
        FUndoer.SaveUndoState();
        paste();
      });
  add("edit-delete", tr("Delete"), QKeySequence::UnknownKey, editable && hasSelectedText(), [this] {
    FUndoer.SaveUndoState();
    del();
  });
  menu->addSeparator();
  // Select All is offered only when there is text and not all of it is selected already.
  add("select-all", tr("Select All"), QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
      [this] { selectAll(); });
  return menu;
}

}  // namespace brenlock
