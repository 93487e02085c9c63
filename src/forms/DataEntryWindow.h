// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "ErrorReport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <type_traits>

class QCloseEvent;
class QShowEvent;

/// The data-entry window base and the machinery of the register-form and
/// search-form families.
namespace forms {

class TFrmPesq;

/// What a data-entry window is doing with its record.
enum class Mode {
    Browsing,  ///< the data controls are locked; a record may be shown
    Including, ///< a new record is being entered
    Altering,  ///< the shown record is being changed
    Correcting ///< a saved entry is being corrected (the movement form)
};

/// The mode's text as the windows hold it: "Incluindo", "Alterando"; empty
/// while browsing. Correcting has no text of its own: no window shows or
/// compares one.
QString modeText(Mode mode);

/// Which controls a window enables in each state. Every control is named in
/// at most one list; what no list names is left to the switches and to the
/// window.
struct StateControls
{
    QList<QWidget *> browsing; ///< enabled while browsing, disabled while editing
    QList<QWidget *> editing;  ///< enabled while editing, disabled while browsing
    QList<QWidget *> never;    ///< disabled in both states
    /// Key fields: light grey while browsing (FormParts' keyGrey()).
    QList<QWidget *> keys;
    /// Paints the key fields pale yellow while editing; otherwise the window
    /// gives them their editing colour itself.
    bool yellowKeysWhileEditing = false;
};

/// Where a window keeps its mode.
enum class ModeKeeping {
    Window, ///< each window has its own, browsing when created
    Member  ///< one per window name, kept for the rest of the run (the register family)
};

/// The base of every data-entry window: a modal dialog or a task window framed
/// in the main window that shows one record, or finds one, and edits it.
///
/// What it gives every member:
/// - the tag and the opener: the tag says how the window was opened (0 framed
///   in the main window; 2 modally from a search's "&Novo", which is then its
///   opener and gets the saved key back through returnToOpener());
/// - the first-show and close steps: FormShow() runs once, when the window is
///   first shown by the program (not by the window system); FormClose() runs
///   when the window is closed; both are guarded, so that an error is reported
///   (reportError()) and the window goes on. A member whose close step must
///   also run when the window is destroyed without being closed (a modal
///   window hidden by accept() or reject()) calls closeOnDestroy() from its
///   destructor, where the base can no longer reach the member's step;
/// - the mode (Mode) and its display text, kept per window or per member
///   (ModeKeeping);
/// - the button states: the lists of StateControls applied by
///   setBrowsingButtons() and setEditingButtons(), or together with the
///   browse and edit switches by showBrowsing() and showEditing();
/// - wire(), which connects a button to a handler that runs guarded, and
///   cancelOnEscape() for the Esc key reaching the window from any control.
///
/// A member is its own handlers plus this configuration: it builds its
/// controls, hands their states to setStateControls(), wires its buttons and
/// overrides FormShow() and FormClose(). For example:
/// @code
/// TFrmMovBens::TFrmMovBens(QWidget *parent)
///     : DataEntryWindow(parent)
/// {
///     ui.setupUi(this); // the controls with their design names
///     wire(ui.BtnIncluir, &TFrmMovBens::BtnIncluirClick);
///     wire(ui.btnOK, &TFrmMovBens::btnOKClick);
///     wire(ui.btncancelar, &TFrmMovBens::btncancelarClick);
///     cancelOnEscape(&TFrmMovBens::btncancelarClick);
///     setStateControls({.browsing = {ui.BtnIncluir}, .editing = {ui.btnOK, ui.btncancelar}});
/// }
///
/// void TFrmMovBens::BtnIncluirClick()
/// {
///     setMode(forms::Mode::Including);
///     showEditing();
///     // ... the member's own steps
/// }
/// @endcode
class DataEntryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DataEntryWindow(QWidget *parent = nullptr, ModeKeeping keeping = ModeKeeping::Window);
    ~DataEntryWindow() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// The search whose "&Novo" opened this window.
    void setOpener(TFrmPesq *search);
    TFrmPesq *opener() const;

    Mode mode() const;
    /// "Incluindo", "Alterando" or empty (see modeText(Mode)).
    QString modeText() const { return forms::modeText(mode()); }

    /// The first-show step (handler `FormShow`); nothing by default.
    virtual void FormShow() { }
    /// The close step (handler `FormClose`); nothing by default.
    virtual void FormClose() { }

    /// Connects @p button's click to @p handler, run guarded: an error is
    /// reported and the window goes on. @p handler is a callable or a handler
    /// of the member (`&TFrmCadBens::btnOKClick`).
    template <class Handler> void wire(QAbstractButton *button, Handler handler)
    {
        connect(button, &QAbstractButton::clicked, this, guardedHandler(std::move(handler)));
    }

protected:
    void setMode(Mode mode);
    /// Called after every change of mode (what else follows the mode).
    virtual void modeChanged(Mode) { }

    /// The controls whose state the window sets; replaces the previous ones.
    void setStateControls(StateControls controls) { m_controls = std::move(controls); }
    void setBrowsingButtons();
    void setEditingButtons();
    /// The browse switch over the window (Switches::browse), then the browsing states.
    void showBrowsing();
    /// The edit switch over the window (Switches::edit), then the editing states.
    void showEditing();

    /// Runs @p handler, guarded, when Esc reaches the window from any of its
    /// controls, in either state.
    template <class Handler> void cancelOnEscape(Handler handler)
    {
        escapeShortcut(guardedHandler(std::move(handler)));
    }

    /// In a window opened from a search's "&Novo": hands @p key to the search
    /// (as its showSaved()) and closes the window with OK.
    void returnToOpener(const QString &key);

    /// Runs the close step from the member's destructor.
    void closeOnDestroy();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <class Handler> std::function<void()> guardedHandler(Handler handler)
    {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return [this, handler] { guarded([&] { std::invoke(handler, memberOf(handler)); }); };
        else
            return [handler = std::move(handler)] { guarded(handler); };
    }
    /// This window as the class of @p handler.
    template <class Window> Window *memberOf(void (Window::*)()) { return static_cast<Window *>(this); }
    void escapeShortcut(std::function<void()> handler);

    StateControls m_controls;
    ModeKeeping m_keeping;
    Mode m_mode = Mode::Browsing;
    int m_tag = 0;
    bool m_shown = false;
    QPointer<QDialog> m_opener;
};

} // namespace forms
