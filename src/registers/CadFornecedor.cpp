// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadFornecedor.h"

#include "AppError.h"
#include "FormParts.h"
#include "PesqFornecedor.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/BoundLineEdit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// The column edtCnpjExit writes the formatted number into; it is the same column the "CNPJ/CPF"
// edit is bound to in fornecedorConfig.
const QString kCnpjField = u"INSMF"_s;
/// Fourteen digit positions while the number is typed.
const QString kDigitsMask = u"99999999999999"_s;

// Keeps only the digits 0 to 9, in their order, and drops everything else, so "12.345.678/0001-90"
// gives "12345678000190"; a text with no digits gives an empty string.
QString onlyDigits(const QString &text)
{
    QString d;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// Builds one forms::DataEdit from UTF-16 literals: the label shown, the widget's object name, the
// bound column and whether the label is bold.
forms::DataEdit de(const char16_t *label, const char16_t *name, const char16_t *field, bool bold = false)
{
    return {QString::fromUtf16(label), QString::fromUtf16(name), QString::fromUtf16(field), bold};
}

// The settings handed to forms::TFrmCad: dataset and source from dm, key column CODIF, the SQL for
// the next key and for the list, and the edits, which buildEdits later looks up by object name.
forms::RegisterConfig fornecedorConfig()
{
    forms::RegisterConfig c;
    c.name = u"FrmCadFornecedor"_s;
    c.caption = u"Cadastro de Fornecedores"_s;
    c.record = &dm->cdsFornec;
    c.source = &dm->dtsFornec;
    c.key = {{u"Codigo"_s, u"CODIF"_s, u"Codigo"_s, 0}};
    c.newKeySql = u"select max(codif) as Codigo from Desfor"_s;
    c.listSql = u"select *\r\nfrom desfor\r\norder by CODIF"_s;
    // in tab order
    c.edits = {de(u"Código", u"edtcodigo", u"CODIF", true),
               de(u"CNPJ/CPF", u"edtCnpj", u"INSMF"),
               de(u"Inscr. Estadual", u"edtInscrEst", u"INEST"),
               de(u"Nome da Empresa", u"edtnome", u"NOME"),
               de(u"Contato", u"edtcontato", u"CONTATO"),
               de(u"Endereço", u"edtendereco", u"ENDER"),
               de(u"Bairro", u"edtbairro", u"COMPL"),
               de(u"Complemento", u"edtcomplemento", u"COMPL"),
               de(u"Cep", u"edtcep", u"CEP"),
               de(u"Cidade", u"edtcidade", u"CEPCI"),
               de(u"Uf", u"edtuf", u"UF"),
               de(u"Fone", u"edtfone", u"TELEF"),
               de(u"Fax", u"edtfax", u"FAX"),
               de(u"Agência", u"edtagencia", u"AGENC"),
               de(u"Banco", u"edtbanco", u"BANCO"),
               de(u"Conta", u"edtconta", u"CONTA"),
               de(u"Limite de Empenho", u"DBEdit1", u"VALOR")};
    // The code edit is made read-only in buildEdits and tinted in codeEditWhileEditing; the two
    // focus names choose the edit focused after Incluir and after Alterar.
    c.codeEdit = u"edtcodigo"_s;
    c.focusAfterIncluir = u"edtCnpj"_s;
    c.focusAfterAlterar = u"edtnome"_s;
    c.deleteQuestion = u"Deseja excluir Fornecedor ?"_s;
    c.excluirShowsCadastro = true;
    c.localizarEnablesCancel = false;
    // no print orders: "Im&primir" does nothing
    c.createSearch = [](QWidget *p) { return new TFrmPesqFornecedor(p); };
    return c;
}

} // namespace

// Only surrounding spaces are trimmed, so callers pass onlyDigits output. An empty input gives a
// TaxNumber with both texts empty, which edtCnpjExit stores as a null value.
TaxNumber checkTaxNumber(const QString &digits)
{
    const QString t = digits.trimmed();
    if (t.isEmpty())
        return {};
    // Runs cpfValido or cnpjValido and turns an AppError they throw into a plain false, so a bad
    // number always ends in the refusal message and never in an exception.
    const auto valid = [](bool (*check)(const QString &), const QString &n) {
        try {
            return check(n);
        } catch (const AppError &) {
            return false; // not digits or too short
        }
    };
    // The length picks the kind: fewer than fourteen must be exactly eleven (CPF), exactly
    // fourteen is a CNPJ, and more than fourteen is refused as a CNPJ. Ten digits give "CPF
    // Inválido !!!"; fifteen give "CNPJ Inválido !!!".
    if (t.size() < 14) {
        // a CPF has eleven digits: more would be dropped from what is stored
        if (t.size() != 11 || !valid(cpfValido, t))
            return {QString(), u"CPF Inválido !!!"_s};
        // Eleven digits "12345678901" become "123.456.789-01".
        return {t.mid(0, 3) + u'.' + t.mid(3, 3) + u'.' + t.mid(6, 3) + u'-' + t.mid(9, 2), QString()};
    }
    if (t.size() != 14 || !valid(cnpjValido, t))
        return {QString(), u"CNPJ Inválido !!!"_s};
    // Fourteen digits "12345678000190" become "12.345.678/0001-90".
    return {t.mid(0, 2) + u'.' + t.mid(2, 3) + u'.' + t.mid(5, 3) + u'/' + t.mid(8, 4) + u'-' + t.mid(12, 2),
            QString()};
}

TFrmCadFornecedor::TFrmCadFornecedor(QWidget *parent)
    : forms::TFrmCad(fornecedorConfig(), parent)
{
    // Called in the constructor body, where the object is already a TFrmCadFornecedor, so any
    // virtual call made while building reaches this class's overrides such as buildEdits.
    buildUi();
    // an edit ended without leaving the field (Cancelar, Esc) drops the digit mask
    connect(&dm->dtsFornec, &db::DataSource::stateChanged, this, [this] {
        // The mask is removed here only if the field was entered and the record has left editing.
        if (m_cnpjOpen && !record().isEditing())
            closeCnpj();
    });
}

// Lays the page out from config().edits by name: five rows of labelled edits with fixed pixel
// widths, then a "Dados Contábeis" group with the bank fields. Each row ends in a stretch, so the
// edits keep their widths.
void TFrmCadFornecedor::buildEdits(QWidget *page)
{
    QHash<QString, forms::DataEdit> editsByName;
    for (const forms::DataEdit &e : config().edits)
        editsByName.insert(e.name, e);
    // Shared by every call of field, so labels are named Label1, Label2 and so on in the order
    // they are built, across both groups.
    int labelNo = 0;
    // one labelled edit, its label above it
    const auto field = [&](QWidget *parentWidget, QBoxLayout *row, const QString &name, int width) {
        // QHash::operator[] inserts a default-constructed DataEdit for a name not among
        // config().edits, so such a name gets an edit with an empty label and field.
        const forms::DataEdit &definition = editsByName[name];
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto *label = new QLabel(definition.label, parentWidget);
        label->setObjectName(u"Label%1"_s.arg(++labelNo));
        // The label's buddy makes its mnemonic move the focus to this edit.
        widgets::BoundLineEdit *edit = addEdit(parentWidget, definition);
        label->setBuddy(edit);
        edit->setFixedWidth(width);
        cell->addWidget(label);
        cell->addWidget(edit);
        row->addLayout(cell);
        return edit;
    };
    using Row = QList<std::pair<const char16_t *, int>>;
    // Each Row is one horizontal line of (object name, pixel width) pairs, built left to right.
    const auto rows = [&](QWidget *parentWidget, QVBoxLayout *into, const QList<Row> &lines) {
        for (const Row &line : lines) {
            auto *row = new QHBoxLayout;
            for (const auto &[name, width] : line)
                field(parentWidget, row, QString::fromUtf16(name), width);
            row->addStretch();
            into->addLayout(row);
        }
    };

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    rows(page, layout,
         {{{u"edtcodigo", 80}, {u"edtCnpj", 160}, {u"edtInscrEst", 140}},
          {{u"edtnome", 360}, {u"edtcontato", 230}},
          {{u"edtendereco", 360}},
          {{u"edtbairro", 170}, {u"edtcomplemento", 170}, {u"edtcep", 100}},
          {{u"edtcidade", 260}, {u"edtuf", 40}, {u"edtfone", 130}, {u"edtfax", 130}}});

    auto *box = new QGroupBox(page);
    box->setObjectName(u"GroupBox1"_s);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 8, 8);
    auto *bar = forms::titleBar(u"Panel7"_s, u"Dados Contábeis"_s, box);
    boxLayout->addWidget(bar);
    rows(box, boxLayout, {{{u"edtagencia", 80}, {u"edtbanco", 50}, {u"edtconta", 140}, {u"DBEdit1", 130}}});
    auto *boxRow = new QHBoxLayout;
    boxRow->addWidget(box);
    boxRow->addStretch();
    layout->addLayout(boxRow);
    layout->addStretch();

    auto *code = findChild<widgets::BoundLineEdit *>(u"edtcodigo"_s);
    code->setReadOnly(true); // as designed: the code is given on saving
    QPalette p = code->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 128)); // navy
    code->setPalette(p);

    // Keeps the taxpayer edit and filters its events, so eventFilter sees its focus changes.
    edtCnpj = findChild<widgets::BoundLineEdit *>(u"edtCnpj"_s);
    edtCnpj->installEventFilter(this);
}

// Only the fill colour changes here; the edit stays read-only as set in buildEdits.
void TFrmCadFornecedor::codeEditWhileEditing()
{
    // enabled but read-only, light grey
    if (auto *code = findChild<QWidget *>(config().codeEdit))
        widgets::setFillColor(code, forms::keyGrey());
}

// Strips the stored formatting and sets a fourteen-digit mask, so only digits are typed:
// "123.456.789-01" reopens as "12345678901" with the cursor after the eleventh digit. Any earlier
// refusal is cleared.
void TFrmCadFornecedor::edtCnpjEnter()
{
    const QString digits = onlyDigits(edtCnpj->text());
    edtCnpj->setEditMask(kDigitsMask);
    edtCnpj->setText(digits);
    edtCnpj->setCursorPosition(int(digits.size())); // typing goes on after the digits
    m_cnpjOpen = true;
    m_refused = false;
}

// Checks the typed digits. On refusal it sets m_refused, shows the message and returns the focus
// to the field through a queued call, which runs after the current event is handled and does
// nothing if the edit is gone or disabled.
bool TFrmCadFornecedor::edtCnpjExit()
{
    const TaxNumber n = checkTaxNumber(onlyDigits(edtCnpj->text()));
    if (!n.refusal.isEmpty()) {
        m_refused = true;
        dialogs::message(n.refusal, u"Atenção"_s, dialogs::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        QMetaObject::invokeMethod(
            this,
            [e = QPointer<QWidget>(edtCnpj)] {
                if (e && e->isEnabled())
                    e->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return false;
    }
    // the formatted number is what the field keeps (nothing for an empty one)
    if (record().isEditing())
        record().setValue(kCnpjField, n.stored.isEmpty() ? QVariant() : QVariant(n.stored));
    // Accepting removes the mask, so the edit shows the stored, formatted value.
    closeCnpj();
    return true;
}

// Both flags are reset together; with m_cnpjOpen false, checkBeforePost lets the save go on.
void TFrmCadFornecedor::closeCnpj()
{
    m_cnpjOpen = false;
    m_refused = false;
    edtCnpj->setEditMask(QString()); // shows the field's value again
}

// If the field is not open, nothing is checked. If the last leave was already refused, the focus
// goes back with no second message. Otherwise the number is checked as if the field were left, and
// a refusal stops the save.
bool TFrmCadFornecedor::checkBeforePost()
{
    if (!m_cnpjOpen)
        return true;
    if (m_refused) { // just told, on leaving the field for the OK button
        edtCnpj->setFocus();
        return false;
    }
    return edtCnpjExit();
}

// Acts only on focus in and out of edtCnpj. Every other event, and these too unless the leave is
// refused, goes on to the base filter.
bool TFrmCadFornecedor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtCnpj && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // a popup or another window taking over is neither entering nor leaving
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return forms::TFrmCad::eventFilter(watched, event);
        // The field counts as being edited only when the edit is enabled and the dataset is open
        // and in edit.
        const bool editing = edtCnpj->isEnabled() && record().isActive() && record().isEditing();
        // Entering while editing opens the mask. Leaving while open either closes it because the
        // edit has ended, or checks the number.
        if (event->type() == QEvent::FocusIn) {
            if (editing)
                edtCnpjEnter();
        } else if (m_cnpjOpen) {
            if (!editing) {
                closeCnpj(); // the edit ended (Cancelar, Esc): nothing to check
            } else if (!edtCnpjExit()) {
                return true; // the field keeps the focus and what was typed
            }
        }
    }
    return forms::TFrmCad::eventFilter(watched, event);
}

} // namespace registers
