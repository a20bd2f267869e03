#pragma once
// The alignable edit field: a single-line edit with a chosen text alignment, its own multi-level
// undo and redo of text changes (replacing the line edit's built-in one), optional standard
// shortcut keys, and signals after focus loss, undo and redo.

#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <vector>

namespace brenlock {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TShortcutMode { smNone, smStandard };

class TCustomEditEx;

/// One saved state of the field.
struct TUndoRecord {
  QString Text;
  std::int32_t SelStart = 0;
  std::int32_t SelLength = 0;
};

/// The field's undo and redo stacks; both grow without limit.
class TEditUndoer {
 public:
  explicit TEditUndoer(TCustomEditEx& edit) : Edit(edit) {}

  /// Pushes the field's current state onto the undo stack and empties the redo stack.
  void SaveUndoState();
  /// Restores the last saved state, keeping the current one for redo; nothing when none is saved.
  void Undo();
  /// Restores the last undone state, keeping the current one for undo; nothing when none is left.
  void ReDo();

  std::size_t UndoCount() const noexcept { return UndoStack.size(); }
  std::size_t RedoCount() const noexcept { return RedoStack.size(); }

 private:
  TUndoRecord Current() const;
  void Restore(const TUndoRecord& record);
  // Restores the last state of `from`, keeping the current one on `to`; nothing when `from` is empty.
  void Step(std::vector<TUndoRecord>& from, std::vector<TUndoRecord>& to);

  TCustomEditEx& Edit;
  std::vector<TUndoRecord> UndoStack;
  std::vector<TUndoRecord> RedoStack;
};

class TCustomEditEx : public QLineEdit {
  Q_OBJECT

 public:
  explicit TCustomEditEx(QWidget* parent = nullptr);

  TAlignment Alignment() const noexcept { return FAlignment; }
  /// Changes the text's alignment; the text stays.
  void SetAlignment(TAlignment value);
  TShortcutMode ShortCutMode() const noexcept { return FShortCutMode; }
  void SetShortCutMode(TShortcutMode value) { FShortCutMode = value; }

  /// Start of the selection, or the cursor position when nothing is selected.
  std::int32_t SelStart() const;
  std::int32_t SelLength() const;
  /// Puts the cursor at `value` with nothing selected.
  void SetSelStart(std::int32_t value);
  /// Selects `value` characters from SelStart.
  void SetSelLength(std::int32_t value);

  TEditUndoer& Undoer() noexcept { return FUndoer; }

  /// The field's context menu: the line edit's own, with undo and redo on the field's stacks and
  /// cut, paste and delete saving a state first. Owned by the caller.
  QMenu* CreateContextMenu();

 public slots:
  /// The undoer's undo step, then OnUndo whether or not anything was undone.
  void Undo();
  /// The undoer's redo step, then OnReDo likewise.
  void ReDo();

 signals:
  void OnKillFocus();
  void OnUndo();
  void OnReDo();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TShortcutMode FShortCutMode = TShortcutMode::smNone;
  TEditUndoer FUndoer{*this};
};

/// The field as placed on a window.
class TEditEx : public TCustomEditEx {
  Q_OBJECT

 public:
  using TCustomEditEx::TCustomEditEx;
};

}  // namespace brenlock
