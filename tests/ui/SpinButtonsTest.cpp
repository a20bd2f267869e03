/*
 * Checks the undo-recording line edit: each typed key, deletion or committed input method text
 * records one state, and the edit's own Undo and ReDo walk back and forth through those states,
 * restoring text and selection. The key rules depend on the shortcut mode: in smStandard the edit
 * handles Ctrl+Z and Ctrl+Y itself and swallows keys that would change nothing, while in smNone
 * such keys still record a state. Other tests cover the context menu built from the same history,
 * the alignment setter, and the focus-loss signal. InkColumns locates rendered text by its colour
 * so alignment can be checked from a grab.
 */
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "ui/SpinButtons.h"

using namespace brenlock;

// Needed so TShortcutMode can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(brenlock::TShortcutMode)

namespace {

// The leftmost and rightmost columns holding text-coloured pixels.
std::pair<int, int> InkColumns(const QImage& image, QColor text) {
  // Both stay -1 when no pixel has the text colour; the break moves on to the next column once one
  // hit is found.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) == text) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

class SpinButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    TEditEx edit;
    QCOMPARE(edit.Alignment(), TAlignment::taLeftJustify);
    QCOMPARE(edit.ShortCutMode(), TShortcutMode::smNone);
    QVERIFY(edit.alignment() & Qt::AlignLeft);
    QCOMPARE(edit.Undoer().UndoCount(), 0u);
  }

  void typeThreeUndoThreeRedoThree() {
    TEditEx edit;
    QTest::keyClicks(&edit, "abc");
    QCOMPARE(edit.text(), QString("abc"));
    QCOMPARE(edit.Undoer().UndoCount(), 3u);

    const QStringList undone = {"ab", "a", ""};
    for (int i = 0; i < 3; ++i) {
      edit.Undo();
      QCOMPARE(edit.text(), undone[i]);
      // Undoing the third character leaves "ab" with the cursor at 2, then "a" at 1, then "" at 0.
      QCOMPARE(edit.SelStart(), 2 - i);  // the cursor where it was before that character
      QCOMPARE(edit.SelLength(), 0);
    }
    // An undo with an empty history leaves the text unchanged.
    edit.Undo();  // nothing left
    QCOMPARE(edit.text(), QString());

    const QStringList redone = {"a", "ab", "abc"};
    for (int i = 0; i < 3; ++i) {
      edit.ReDo();
      QCOMPARE(edit.text(), redone[i]);
      QCOMPARE(edit.SelStart(), i + 1);
    }
    QCOMPARE(edit.Undoer().RedoCount(), 0u);
    // After redoing everything the states are all back on the undo side: 3 undo, 0 redo.
    QCOMPARE(edit.Undoer().UndoCount(), 3u);
  }

  void undoRestoresSelection() {
    TEditEx edit;
    edit.setText("hello");
    edit.setSelection(1, 3);
    QTest::keyClick(&edit, 'X');
    // Typing X replaces the selected "ell" of "hello"; the one recorded state holds the text and
    // the selection from before the key.
    QCOMPARE(edit.text(), QString("hXo"));
    edit.Undo();
    QCOMPARE(edit.text(), QString("hello"));
    QCOMPARE(edit.SelStart(), 1);
    QCOMPARE(edit.SelLength(), 3);
    QCOMPARE(edit.selectedText(), QString("ell"));
  }

  void typingAfterUndoEmptiesRedo() {
    TEditEx edit;
    QTest::keyClicks(&edit, "ab");
    edit.Undo();
    QCOMPARE(edit.Undoer().RedoCount(), 1u);
    QTest::keyClick(&edit, 'z');
    QCOMPARE(edit.text(), QString("az"));
    // A new keystroke after an undo discards the redo history, so the following ReDo changes
    // nothing.
    QCOMPARE(edit.Undoer().RedoCount(), 0u);
    edit.ReDo();
    QCOMPARE(edit.text(), QString("az"));
  }

  void undoAndRedoAlwaysSignal() {
    TEditEx edit;
    edit.setText("keep");
    QSignalSpy undos(&edit, &TCustomEditEx::OnUndo);
    QSignalSpy redos(&edit, &TCustomEditEx::OnReDo);
    edit.Undo();
    edit.ReDo();
    // Each call emits its signal once even though neither had a state to restore.
    QCOMPARE(undos.count(), 1);
    QCOMPARE(redos.count(), 1);
    QCOMPARE(edit.text(), QString("keep"));
  }

  void keyRules_data() {
    QTest::addColumn<TShortcutMode>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("selected");
    const auto std = TShortcutMode::smStandard, none = TShortcutMode::smNone;
    // Rows read: mode, read-only, selection start and length, key, modifiers, then the resulting
    // text, number of recorded states and selected text. In smStandard a backspace at 0 or a
    // delete at the end is swallowed and records nothing; in smNone the same backspace records a
    // state without changing the text.
    const int ctrl = Qt::ControlModifier, plain = Qt::NoModifier;
    // clang-format off
    QTest::newRow("backspace at start swallowed") << std  << false << 0 << 0 << int(Qt::Key_Backspace) << plain << "abc" << 0 << "";
    QTest::newRow("backspace at start, no mode")  << none << false << 0 << 0 << int(Qt::Key_Backspace) << plain << "abc" << 1 << "";
    QTest::newRow("backspace inside")             << std  << false << 2 << 0 << int(Qt::Key_Backspace) << plain << "ac"  << 1 << "";
    QTest::newRow("backspace on selection")       << std  << false << 0 << 2 << int(Qt::Key_Backspace) << plain << "c"   << 1 << "";
    QTest::newRow("delete at end")                << std  << false << 3 << 0 << int(Qt::Key_Delete)    << plain << "abc" << 0 << "";
    QTest::newRow("delete inside")                << none << false << 1 << 0 << int(Qt::Key_Delete)    << plain << "ac"  << 1 << "";
    QTest::newRow("delete selection at end")      << none << false << 1 << 2 << int(Qt::Key_Delete)    << plain << "a"   << 1 << "";
    QTest::newRow("ctrl+a selects all")           << std  << false << 1 << 0 << int(Qt::Key_A)         << ctrl  << "abc" << 0 << "abc";
    QTest::newRow("ctrl+z, no mode: no own undo") << none << false << 3 << 0 << int(Qt::Key_Z)         << ctrl  << "abc" << 1 << "";
    QTest::newRow("arrow records nothing")        << std  << false << 3 << 0 << int(Qt::Key_Left)      << plain << "abc" << 0 << "";
    // A letter typed into a read-only edit leaves the text as it was but still records a state.
    QTest::newRow("read-only still records")      << std  << true  << 3 << 0 << int(Qt::Key_X)         << plain << "abc" << 1 << "";
    // clang-format on
  }
  void keyRules() {
    QFETCH(TShortcutMode, mode);
    QFETCH(bool, readOnly);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TEditEx edit;
    edit.SetShortCutMode(mode);
    edit.setText("abc");
    edit.setReadOnly(readOnly);
    // The start is set first, so the length extends the selection from that position.
    edit.SetSelStart(selStart);
    edit.SetSelLength(selLength);
    // Unmodified letters are sent as characters so the event carries text, as a real typed letter
    // does; Key_X with no modifier becomes 'x'.
    const char ascii =
        key >= Qt::Key_A && key <= Qt::Key_Z && modifiers == Qt::NoModifier ? char('a' + key - Qt::Key_A) : 0;
    if (ascii)
      QTest::keyClick(&edit, ascii);
    else
      QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(edit.text(), "text");
    QTEST(int(edit.Undoer().UndoCount()), "records");
    QTEST(edit.selectedText(), "selected");
  }

  void standardShortcutsDriveOwnUndo() {
    TEditEx edit;
    edit.SetShortCutMode(TShortcutMode::smStandard);
    QSignalSpy undos(&edit, &TCustomEditEx::OnUndo);
    QSignalSpy redos(&edit, &TCustomEditEx::OnReDo);
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("a"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("a"));
    QCOMPARE(undos.count(), 2);
    QCOMPARE(redos.count(), 1);
    // Two typed keys gave 2 states, two undos moved both to redo, and one redo moved one back: 1
    // undo state left.
    QCOMPARE(edit.Undoer().UndoCount(), 1u);  // the shortcuts themselves record nothing
  }

  void builtInUndoIsReplaced() {
    TEditEx edit;
    QTest::keyClicks(&edit, "ab");
    // One state is recorded for the Ctrl+Z key as well, so the count is 3 and the first Undo
    // restores "ab" unchanged; only the second reaches "a".
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);  // smNone: a typed character, no undo
    QCOMPARE(edit.text(), QString("ab"));
    QCOMPARE(edit.Undoer().UndoCount(), 3u);
    edit.Undo();
    edit.Undo();
    QCOMPARE(edit.text(), QString("a"));
  }

  void composedTextIsOneLevel() {
    TEditEx edit;
    edit.setText("caf");
    edit.SetSelStart(3);
    QInputMethodEvent event;
    // A committed input method string of one composed character, appended after "caf".
    event.setCommitString(QString::fromUtf8("\xc3\xa9"));
    QCoreApplication::sendEvent(&edit, &event);
    QCOMPARE(edit.text(), QString::fromUtf8("caf\xc3\xa9"));
    edit.Undo();
    // The whole committed string is undone in one step, back to "caf".
    QCOMPARE(edit.text(), QString("caf"));
  }

  void contextMenuUsesOwnUndo() {
    TEditEx edit;
    QTest::keyClicks(&edit, "ab");
    edit.selectAll();
    QSignalSpy undos(&edit, &TCustomEditEx::OnUndo);
    std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
    auto* undo = menu->findChild<QAction*>("edit-undo");
    auto* redo = menu->findChild<QAction*>("edit-redo");
    auto* del = menu->findChild<QAction*>("edit-delete");
    QVERIFY(undo && redo && del);
    // The actions are found by object name and their enabled state reflects the history when the
    // menu is built: undo is available, redo is not.
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    del->trigger();  // records a state, as typing does
    QCOMPARE(edit.text(), QString());
    // Two typed characters plus the delete action give 3 states.
    QCOMPARE(edit.Undoer().UndoCount(), 3u);
    undo->trigger();
    QCOMPARE(edit.text(), QString("ab"));
    QCOMPARE(edit.selectedText(), QString("ab"));
    QCOMPARE(undos.count(), 1);

    // A fresh menu is built because the old one's enabled states were fixed when it was created.
    menu.reset(edit.CreateContextMenu());
    redo = menu->findChild<QAction*>("edit-redo");
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(edit.text(), QString());
  }

  void alignmentSwitchKeepsText() {
    TEditEx edit;
    // The edit is 300 wide, so column 150 splits it in half; left-aligned ink must end before it
    // and right-aligned ink must start after it.
    edit.resize(300, 30);
    edit.setText("Dome room");
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, Qt::red);
    edit.setPalette(palette);

    const auto [leftFirst, leftLast] = InkColumns(edit.grab().toImage(), Qt::red);
    QVERIFY(leftFirst >= 0);
    QVERIFY(leftLast < 150);

    edit.SetAlignment(TAlignment::taRightJustify);
    QCOMPARE(edit.text(), QString("Dome room"));
    QVERIFY(edit.alignment() & Qt::AlignRight);
    const auto [rightFirst, rightLast] = InkColumns(edit.grab().toImage(), Qt::red);
    QVERIFY(rightFirst > 150);

    edit.SetAlignment(TAlignment::taCenter);
    QVERIFY(edit.alignment() & Qt::AlignHCenter);
    QCOMPARE(edit.text(), QString("Dome room"));
  }

  void killFocusSignalsAfterFocusLoss() {
    QWidget window;
    auto* first = new TEditEx(&window);
    auto* second = new TEditEx(&window);
    // Moving the second edit down keeps it from covering the first.
    second->move(0, 40);
    window.show();
    // Waiting for an active window makes the focus changes below really happen and be delivered.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QSignalSpy lost(first, &TCustomEditEx::OnKillFocus);
    second->setFocus();
    // The signal comes once, after focus has moved to the second edit, and by then the first no
    // longer has focus.
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!first->hasFocus());
  }
};

QTEST_MAIN(SpinButtonsTest)
#include "SpinButtonsTest.moc"
