// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "DocumentWindow.h"

#include "DocumentInput.h"
#include "EntryKeys.h"
#include "dialogs/DialogService.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "text/Formats.h"

#include <QDialog>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPointer>

namespace DocumentWindow {

void setUp(QDialog *window, const QString &name, const QString &caption)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setModal(true);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QLineEdit *codeEdit(QWidget *parent, const QString &name, int digits, const QString &fieldName, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The larger of the two limits applies, so the default maxLength of 0 leaves the limit at
    // digits.
    e->setMaxLength(std::max(digits, maxLength));
    // About 11 pixels per character plus a 16-pixel margin: a limit of 6 gives a width of 82.
    e->setFixedWidth(e->maxLength() * 11 + 16);
    e->setAccessibleName(fieldName);
    forms::installEntryKeys(e);
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, digits, fieldName] {
        // the refusal's box takes the focus: leaving the field again then checks nothing
        if (e->property("refusing").toBool())
            return;
        // The text is rewritten only when padding changed it, so leaving an already padded field
        // does not touch it.
        QString padded, why;
        if (DocumentInput::code(e->text(), digits, fieldName, &padded, &why)) {
            if (padded != e->text())
                e->setText(padded);
            return;
        }
        // The refusal opens a modal box, during which the edit may be destroyed; the guard
        // restores the flag and selection only while the edit still exists.
        QPointer<QLineEdit> guard(e);
        // Set before the box opens, so the editingFinished raised when the box takes the focus is
        // ignored.
        e->setProperty("refusing", true);
        refuse(e->window(), why, e);
        if (guard) {
            guard->setProperty("refusing", false);
            // Selecting the refused text lets the clerk type over it.
            guard->selectAll();
        }
    });
    return e;
}

QLineEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The program's own mask text is parsed and turned into Qt's input mask for the edit.
    e->setInputMask(formats::EditMask::parse(u"!99/99/0000;1;_"_s).inputMask());
    e->setFixedWidth(100);
    forms::installEntryKeys(e);
    return e;
}

QString dateText(const QLineEdit *edit)
{
    return edit->text();
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without auto-default, Enter in a field does not press this button.
    b->setAutoDefault(false);
    return b;
}

QToolButton *searchButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"..."_s);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget *w : right)
        row->addWidget(w);
    return row;
}

QHBoxLayout *rangeRow(QWidget *parent, const QString &firstCaption, QLineEdit *first, const QString &secondCaption,
                      QLineEdit *second)
{
    auto *row = new QHBoxLayout;
    // Each caption gets a label only when it is non-empty; the label's buddy lets its mnemonic
    // move the focus to the field.
    for (const auto &[caption, field] : {std::pair{firstCaption, first}, std::pair{secondCaption, second}}) {
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, parent);
            label->setBuddy(field);
            row->addWidget(label);
        }
        row->addWidget(field);
    }
    // The stretch keeps the captions and fields packed at the left.
    row->addStretch();
    return row;
}

void refuse(QWidget *parent, const QString &text, QWidget *field)
{
    // The box is modal, so the focus moves to the field only after the clerk closes it.
    dialogs::message(text, u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, parent);
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

void preview(report::Report &r, const QString &title, QWidget *parent)
{
    // The window is local and executed modally, so the report's pages are shown before this
    // function returns.
    report::PreviewWindow window(r.pages(), title, parent);
    window.setWindowState(Qt::WindowMaximized);
    dialogs::DialogService::instance().exec(&window);
}

} // namespace DocumentWindow
