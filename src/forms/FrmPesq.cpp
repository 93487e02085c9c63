// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmPesq.h"

#include "ErrorReport.h"
#include "FormParts.h"
#include "GridExport.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace forms {

namespace {

/// Every letter typed in the search text becomes upper case.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is upper-cased in place and always accepted, so every typed letter appears in
    // capitals; the cursor position is left alone.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

QString onlyNumbersMessage()
{
    return u"Informe somente números para o código."_s;
}

// Builds the statement and its parameters without running them; a non-empty refusal means there is
// no statement. Criterion 0 searches by code: blank text lists all rows in emptyCodeOrder,
// non-numeric text is refused, anything else is bound as CODIGO. Criteria 1 and 2 match the
// upper-cased text column with LIKE: for text "CAD", 1 binds "CAD%" (starts with) and 2 binds
// "%CAD%" (contains). Any other index, including -1 for none selected, is refused.
SearchStatement codeTextStatement(const QString &select, const QString &codeColumn, const QString &textColumn,
                                  int criterion, const QString &text, const QString &emptyCodeOrder,
                                  const QString &codeTail, const QString &textTail)
{
    SearchStatement s;
    switch (criterion) {
    case 0: {
        const QString code = text.trimmed();
        if (code.isEmpty()) {
            s.sql = select + emptyCodeOrder;
            break;
        }
        bool ok = false;
        // Trimmed first: " 12 " searches code 12, while "12A" fails the parse and is refused.
        const qlonglong value = code.toLongLong(&ok);
        if (!ok) {
            s.refusal = onlyNumbersMessage();
            break;
        }
        // a number beyond the column's range simply finds nothing
        s.sql = select + u" where "_s + codeColumn + u"=cast(:CODIGO as bigint)"_s + codeTail;
        s.params = {{u"CODIGO"_s, value}};
        break;
    }
    case 1:
    case 2:
        s.sql = select + u" where (Upper("_s + textColumn + u") like :TEXTO) "_s + textTail;
        s.params = {{u"TEXTO"_s, (criterion == 2 ? u"%"_s : QString()) + text + u"%"_s}};
        break;
    default:
        s.refusal = u"Escolha uma opção de pesquisa."_s;
        break;
    }
    return s;
}

SearchStatement codeDescriptionStatement(const QString &table, int criterion, const QString &text,
                                         const QString &orderTail)
{
    // For table T, criterion 1 and text "AB" this gives select codigo, descricao from T where
    // (Upper(descricao) like :TEXTO) followed by orderTail, with TEXTO = "AB%"; a code search gets
    // no order tail.
    return codeTextStatement(u"select codigo, descricao from "_s + table, u"codigo"_s, u"descricao"_s, criterion, text,
                             u" order by codigo"_s, QString(), orderTail);
}

// The query uses the data module's connection, and DataSource1 wraps it for the grid.
TFrmPesq::TFrmPesq(SearchConfig config, QWidget *parent)
    : DataEntryWindow(parent)
    , m_config(std::move(config))
    , m_query(dm->Conexao)
    , m_source(&m_query)
{
    setObjectName(m_config.name);
    m_query.setObjectName(u"Query1"_s);
    m_source.setObjectName(u"DataSource1"_s);
    m_query.setPacketRecords(30);
    setWindowTitle(m_config.caption);
    // a fixed single border with only the close button
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    buildUi();
}

TFrmPesq::~TFrmPesq() = default;

void TFrmPesq::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(this);
    box->setObjectName(u"GroupBox1"_s);
    outer->addWidget(box);
    auto *layout = new QVBoxLayout(box);

    RadioGroup1 = new widgets::RadioGroup(box);
    RadioGroup1->setObjectName(u"RadioGroup1"_s);
    RadioGroup1->setTitle(u" Opções de Pesquisa: "_s);
    QStringList captions;
    for (const Criterion &c : m_config.criteria)
        captions.append(c.caption);
    RadioGroup1->setItems(captions);
    RadioGroup1->setColumns(m_config.criteriaColumns);
    // With more than one criterion the second one (index 1) starts selected; with a single
    // criterion, index 0.
    RadioGroup1->setItemIndex(captions.size() > 1 ? 1 : 0);
    connect(RadioGroup1, &widgets::RadioGroup::itemClicked, this, [this] { guarded([this] { RadioGroup1Click(); }); });
    layout->addWidget(RadioGroup1);

    auto *searchRow = new QHBoxLayout;
    MaskEdit1 = new QLineEdit(box);
    MaskEdit1->setObjectName(u"MaskEdit1"_s);
    MaskEdit1->setAccessibleName(u"Texto da pesquisa"_s);
    MaskEdit1->setValidator(new UpperCaseValidator(MaskEdit1));
    QPalette p = MaskEdit1->palette();
    // The search box is filled with the application's tooltip background colour.
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    MaskEdit1->setPalette(p);
    // The window filters the box's events itself: Enter runs the search and losing focus runs
    // MaskEdit1Exit.
    MaskEdit1->installEventFilter(this);
    BitBtn3 = formButton(u"BitBtn3"_s, u"&Pesquisar"_s, box);
    wire(BitBtn3, &TFrmPesq::BitBtn3Click);
    searchRow->addWidget(MaskEdit1, 1);
    searchRow->addWidget(BitBtn3);
    layout->addLayout(searchRow);

    DBGrid1 = new widgets::StripedGrid(box);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    m_model = new widgets::DataSetModel(&m_source, DBGrid1);
    m_model->setColumns(m_config.grid);
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // A row chosen in the grid accepts the dialog, and result() then reads the query's current
    // row.
    connect(DBGrid1, &widgets::StripedGrid::chosen, this, &QDialog::accept);
    layout->addWidget(DBGrid1, 1);

    auto *bottom = new QHBoxLayout;
    BitBtn4 = formButton(u"BitBtn4"_s, u"&Novo"_s, box);
    wire(BitBtn4, &TFrmPesq::BitBtn4Click);
    bottom->addWidget(BitBtn4);
    BitBtnExportar = formButton(u"BitBtnExportar"_s, u"E&xportar"_s, box);
    BitBtnExportar->setVisible(m_config.exportable);
    wire(BitBtnExportar, &TFrmPesq::BitBtnExportarClick);
    bottom->addWidget(BitBtnExportar);
    bottom->addStretch();
    static const std::array<std::tuple<const char *, QString, void (db::ClientDataSet::*)()>, 4> steps{{
        {"|<", u"Primeiro"_s, &db::ClientDataSet::first},
        {"<", u"Anterior"_s, &db::ClientDataSet::prior},
        {">", u"Próximo"_s, &db::ClientDataSet::next},
        {">|", u"Último"_s, &db::ClientDataSet::last},
    }};
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto &[glyph, hint, step] = steps[i];
        // Button names come from config.navigation by position, one per step, so it needs at least
        // four entries.
        auto *b = formButton(m_config.navigation[i], QString::fromLatin1(glyph), box);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        wire(b, [this, step] { move(step); });
        bottom->addWidget(b);
    }
    bottom->addStretch();
    auto *ok = formButton(u"BitBtn1"_s, u"&OK"_s, box);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = formButton(u"BitBtn2"_s, u"&Cancela"_s, box);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    setFixedSize(560, 430);
}

void TFrmPesq::hideNovo()
{
    BitBtn4->hide();
}

QVariant TFrmPesq::result(const QString &column) const
{
    // An invalid QVariant means no result: query closed, no rows, no current row or unknown
    // column. TFrmCad::locate turns it into the key part's empty value.
    if (!m_query.isActive() || m_query.isEmpty() || m_query.recNo() < 0 || m_query.fieldIndex(column) < 0)
        return {};
    return m_query.value(column);
}

void TFrmPesq::FormShow()
{
    BitBtn3->setFocus();
    MaskEdit1->setFocus();
}

void TFrmPesq::RadioGroup1Click()
{
    const int i = RadioGroup1->itemIndex();
    // An out-of-range index, such as -1 with nothing selected, changes nothing. Otherwise the
    // criterion's mask is applied, and keepText and focusText decide whether the box is cleared
    // and focused.
    if (i < 0 || i >= m_config.criteria.size())
        return;
    const Criterion &c = m_config.criteria[i];
    MaskEdit1->setInputMask(c.mask);
    if (!c.keepText)
        MaskEdit1->clear();
    if (c.focusText)
        MaskEdit1->setFocus();
}

void TFrmPesq::setCriterionMask(int criterion, const QString &mask)
{
    if (criterion < 0 || criterion >= m_config.criteria.size())
        return;
    // Stored in the config so a later click on that criterion applies it again; applied now only
    // when that criterion is the selected one.
    m_config.criteria[criterion].mask = mask;
    if (RadioGroup1->itemIndex() == criterion)
        MaskEdit1->setInputMask(mask);
}

void TFrmPesq::BitBtn3Click()
{
    // a refused value changes nothing: the last result stays as it was
    const SearchStatement s = m_config.statement(RadioGroup1->itemIndex(), MaskEdit1->text());
    if (!s.refusal.isEmpty()) {
        dialogs::message(s.refusal, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        MaskEdit1->setFocus();
        return;
    }
    // The query is reopened with the new text and parameters; focus then goes to the grid so the
    // arrows move through the result.
    m_query.close();
    m_query.setCommandText(s.sql);
    for (const auto &[name, value] : s.params)
        m_query.setParam(name, value);
    m_query.open();
    DBGrid1->setFocus();
}

void TFrmPesq::BitBtnExportarClick()
{
    // The export takes the grid's columns from the current query and the trimmed window title as
    // the sheet's heading.
    exportSheet(this, sheetOf(m_query, m_config.grid, windowTitle().trimmed()), u"pesquisa.xlsx"_s);
}

void TFrmPesq::BitBtn4Click()
{
    if (!m_config.createRegister)
        return;
    // The register window is owned by the unique_ptr, runs modally and is destroyed as soon as
    // exec returns. Tag 2 makes it start an insertion and the opener is where it hands its saved
    // key.
    std::unique_ptr<DataEntryWindow> window(m_config.createRegister(this));
    window->setTag(2);
    window->setOpener(this);
    addBorderIcons(window.get());
    dialogs::DialogService::instance().exec(window.get());
    window.reset();
    MaskEdit1->setFocus();
}

void TFrmPesq::showSaved(const QString &key)
{
    // Switches to criterion 0, applies that criterion's mask and clearing, then searches the key
    // as if Pesquisar were pressed: a key of "42" lists that one code.
    RadioGroup1->setItemIndex(0);
    RadioGroup1Click();
    MaskEdit1->setText(key);
    BitBtn3Click();
}

void TFrmPesq::move(void (db::ClientDataSet::*step)())
{
    if (m_query.isActive())
        (m_query.*step)();
}

bool TFrmPesq::eventFilter(QObject *watched, QEvent *event)
{
    // Only the box's events are handled; Enter is consumed, while FocusOut still goes on to the
    // base filter below after the exit handler.
    if (watched == MaskEdit1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // the focus stays in the text box: its exit handler does not run first
                guarded([this] { BitBtn3Click(); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            guarded([this] { MaskEdit1Exit(); });
        }
    }
    return DataEntryWindow::eventFilter(watched, event);
}

} // namespace forms
