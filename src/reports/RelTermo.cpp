// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "RelTermo.h"

#include "EntryKeys.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "PesqGrupo.h"
#include "PesqSubUnidade.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "UserLayout.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows an information box titled "Atenção" with only an OK button, parented to the given widget;
// every "not found" and "select first" notice on these screens goes through it.
void attention(const QString &text, QWidget *parent)
{
    dialogs::message(text, u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

/// The name column of the row @p sql finds with @p params, or "" when none.
QString nameOf(const QString &sql, const db::Params &params, bool *found)
{
    // Runs on the shared connection dm->Conexao. The name is read from column 1, so each caller's
    // statement must select the key first and the name second.
    db::Query q(dm->Conexao, sql);
    q.bindAll(params);
    q.execute();
    *found = q.next();
    if (!*found)
        return {};
    // Column 1 is the second selected column: nouni for the unit lookup and noset for the sector
    // lookup.
    const QString name = q.value(1).toString();
    q.close();
    return name;
}

// Used for both the unit and the sector lookups, so a missing sector also shows this wording.
const QString kNotRegistered = u"Unidade não Cadastrada !!!"_s;

} // namespace

// Starts from the built-in term layout. Each print replaces m_layout with the layout
// UserLayout::forPrinting chooses. m_term is bound to the shared connection for the dialog's whole
// life.
TFrmRelTermo::TFrmRelTermo(QWidget *parent)
    : QDialog(parent)
    , m_term(dm->Conexao)
    , m_layout(reports::ResponsibilityTerm::builtIn())
{
    setObjectName(u"FrmRelTermo"_s);
    setWindowTitle(u"Termo de Responsabilidade"_s);
    setModal(true);

    // Each code field gets a length limit and sends its events to this dialog's eventFilter, where
    // losing focus triggers the lookups and the padding.
    const auto edit = [this](const QString &name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(length);
        e->installEventFilter(this);
        return e;
    };
    // The group gets 3 characters and the plates 6, the same widths eventFilter pads them to. The
    // unit and sector also allow 6.
    editunidade = edit(u"editunidade"_s, 6);
    editdesdo = edit(u"editdesdo"_s, 6);
    Edit1 = edit(u"Edit1"_s, 3);
    edChapaIni = edit(u"edChapaIni"_s, 6);
    edChapaFim = edit(u"edChapaFim"_s, 6);
    // Only the unit and sector fields get the entry keys here; the group and plate fields do not.
    for (QLineEdit *e : {editunidade, editdesdo})
        forms::installEntryKeys(e);
    editnome = new QLabel(this);
    editnome->setObjectName(u"editnome"_s);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    auto *btnconsulta = forms::searchButton(u"btnconsulta"_s, u"Consulta Unidades"_s, this);
    auto *SpeedButton1 = forms::searchButton(u"SpeedButton1"_s, u"Consulta Setores / Subunidades"_s, this);
    auto *SpeedButton2 = forms::searchButton(u"SpeedButton2"_s, u"Consulta Grupos"_s, this);
    // Each action handler below runs inside guarded. Only Cancel and the Layout popup are
    // connected without it.
    connect(btnconsulta, &QToolButton::clicked, this, [this] { guarded([this] { searchUnit(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { searchSector(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        guarded([this] {
            // The group field changes only when the search returns a value for "natur". Cancelling
            // the search leaves the field as it was.
            if (auto natur = forms::pick<registers::TFrmPesqGrupo>(this, "natur"))
                Edit1->setText(*natur);
        });
    });

    // Two rows, unit and sector: label, code, search button, then in column 3 the name the lookup
    // found.
    auto *grid = new QGridLayout;
    auto *unitLabel = forms::buddyLabel(u"Unidade"_s, this, editunidade);
    auto *sectorLabel = forms::buddyLabel(u"Setor/SubUnidade"_s, this, editdesdo);
    QFont bold = unitLabel->font();
    bold.setBold(true);
    unitLabel->setFont(bold);
    sectorLabel->setFont(bold);
    grid->addWidget(unitLabel, 0, 0);
    grid->addWidget(editunidade, 0, 1);
    grid->addWidget(btnconsulta, 0, 2);
    grid->addWidget(editnome, 0, 3);
    grid->addWidget(sectorLabel, 1, 0);
    grid->addWidget(editdesdo, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(Label2, 1, 3);

    auto *groupBox = new QGroupBox(u"Grupo: "_s, this);
    auto *g = new QHBoxLayout(groupBox);
    g->addWidget(Edit1);
    g->addWidget(SpeedButton2);
    auto *plateBox = new QGroupBox(u"Chapa: "_s, this);
    auto *p = new QHBoxLayout(plateBox);
    p->addWidget(forms::buddyLabel(u"de"_s, plateBox, edChapaIni));
    p->addWidget(edChapaIni);
    p->addWidget(forms::buddyLabel(u"até"_s, plateBox, edChapaFim));
    p->addWidget(edChapaFim);
    auto *valuesBox = new QGroupBox(u" Valores (R$) "_s, this);
    auto *v = new QHBoxLayout(valuesBox);
    cheq1 = new QRadioButton(u"Mostrar"_s, valuesBox);
    cheq1->setObjectName(u"cheq1"_s);
    cheq2 = new QRadioButton(u"Não mostrar"_s, valuesBox);
    cheq2->setObjectName(u"cheq2"_s);
    cheq1->setChecked(true);
    forms::installEntryKeys(cheq1);
    forms::installEntryKeys(cheq2);
    v->addWidget(cheq1);
    v->addWidget(cheq2);

    BitBtn3 = forms::formButton(u"BitBtn3"_s, u"Layout"_s, this);
    BitBtn4 = forms::formButton(u"BitBtn4"_s, u"Texto"_s, this);
    BitBtn1 = forms::formButton(u"BitBtn1"_s, u"OK"_s, this);
    BitBtn2 = forms::formButton(u"BitBtn2"_s, u"Cancela"_s, this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction *alter = PopupMenu1->addAction(u"Alterar Layout do Relatório"_s);
    alter->setObjectName(u"AlterarLayout"_s);
    PopupMenu1->addSeparator();
    QAction *restore = PopupMenu1->addAction(u"Restaurar Layout Inicial"_s);
    restore->setObjectName(u"RestaurarLayout"_s);
    connect(alter, &QAction::triggered, this, [this] { guarded([this] { AlterarClick(); }); });
    connect(restore, &QAction::triggered, this, [this] { guarded([this] { RestaurarClick(); }); });
    // The menu opens just under the Layout button. mapToGlobal of (0, height) is the button's
    // bottom-left corner in screen coordinates.
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { PopupMenu1->popup(BitBtn3->mapToGlobal(QPoint(0, BitBtn3->height()))); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(groupBox);
    box->addWidget(plateBox);
    box->addWidget(valuesBox);
    box->addLayout(buttons);
    // setTabOrder links each pair of neighbours, so these 8 widgets need 7 calls. Cancel and the
    // Layout and Texto buttons are left out of the chain.
    const QList<QWidget *> order{editunidade, editdesdo, Edit1, edChapaIni, edChapaFim, cheq1, cheq2, BitBtn1};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Closes any rows the term still holds; close does nothing when its query is not active.
TFrmRelTermo::~TFrmRelTermo()
{
    m_term.close();
}

// On focus-out of a watched field, runs that field's exit step. m_exiting blocks re-entry:
// unitExit and sectorExit can open message boxes and search dialogs, which move focus and fire
// more FocusOut events, and without the flag those would start nested lookups. The scope guard
// clears the flag on every way out of the block. The event is then passed on, not consumed.
bool TFrmRelTermo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_exiting) {
        m_exiting = true;
        const auto done = qScopeGuard([this] { m_exiting = false; });
        guarded([&] {
            // Unit and sector are checked against the database. Group and plate fields are only
            // padded, and only when not blank, so an empty field stays empty and the criteria
            // treat it as absent.
            if (watched == editunidade)
                unitExit();
            else if (watched == editdesdo)
                sectorExit();
            else if (watched == Edit1 && !Edit1->text().trimmed().isEmpty())
                Edit1->setText(pad(Edit1->text().trimmed(), 3, u'0', u'-'));
            else if ((watched == edChapaIni || watched == edChapaFim)
                     && !static_cast<QLineEdit *>(watched)->text().trimmed().isEmpty()) {
                auto *e = static_cast<QLineEdit *>(watched);
                e->setText(pad(e->text().trimmed(), 6, u'0', u'-'));
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

// A blank unit skips the lookup and leaves the name label as it was. When the unit is not found, a
// notice is shown and the unit search opens. The label then gets the empty name, and it fills
// again when the field next loses focus after the search put focus back on it.
void TFrmRelTermo::unitExit()
{
    const QString unit = editunidade->text().trimmed();
    if (unit.isEmpty())
        return;
    bool found = false;
    // Selects the key before the name, as nameOf reads column 1.
    QString name = nameOf(u"select codlo, nouni from cadpatd where codlo = :CODLO"_s, {{u"CODLO"_s, unit}}, &found);
    if (!found) {
        attention(kNotRegistered, this);
        searchUnit();
    }
    editnome->setText(name);
}

// The sector is looked up within the unit currently typed. With a blank unit the lookup binds an
// empty CODLO and finds nothing, so the notice appears, and searchSector then asks for a unit.
void TFrmRelTermo::sectorExit()
{
    const QString sector = editdesdo->text().trimmed();
    if (sector.isEmpty())
        return;
    bool found = false;
    QString name = nameOf(u"select desdo, noset from cadpats where codlo = :CODLO and desdo = :DESDO"_s,
                          {{u"CODLO"_s, editunidade->text().trimmed()}, {u"DESDO"_s, sector}}, &found);
    if (!found) {
        attention(kNotRegistered, this);
        searchSector();
    }
    Label2->setText(name);
}

// Focus returns to the unit field whether or not a unit was picked, so leaving it runs the lookup
// again.
void TFrmRelTermo::searchUnit()
{
    if (auto codlo = forms::pick<registers::TFrmPesqUnidade>(this, "codlo"))
        editunidade->setText(*codlo);
    editunidade->setFocus();
}

// The sector search needs a unit. It is configured with the current unit text before it opens, and
// only a returned "Subunidade" value replaces the sector field.
void TFrmRelTermo::searchSector()
{
    if (editunidade->text().trimmed().isEmpty()) {
        attention(u"Selecione uma Unidade !"_s, this);
    } else if (auto sub = forms::pick<registers::TFrmPesqSubUnidade>(this, "Subunidade",
                                                                     [this](registers::TFrmPesqSubUnidade &s) {
                                                                         s.setTag(4);
                                                                         s.setCaller(4, editunidade->text());
                                                                     })) {
        editdesdo->setText(*sub);
    }
    editdesdo->setFocus();
}

// Passes the raw, untrimmed texts; termStatement trims them. The values flag comes from cheq1
// alone, since cheq2 is only its exclusive partner.
reports::TermCriteria TFrmRelTermo::criteria() const
{
    return {editunidade->text(), editdesdo->text(),  Edit1->text(),
            edChapaIni->text(),  edChapaFim->text(), cheq1->isChecked()};
}

// The layout is resolved before any query runs. open only reports whether any asset matches; when
// none does, a notice is shown and nothing is printed. The pages are taken from the report before
// the rows are closed, so the query is not held while the preview is open. The scope guard closes
// the rows on every other way out, including an exception.
void TFrmRelTermo::BitBtn1Click()
{
    m_layout = UserLayout::forPrinting(LayoutMembers::responsa(), m_layout, this);
    const auto closeRows = qScopeGuard([this] { m_term.close(); });
    if (!m_term.open(criteria())) {
        attention(reports::ResponsibilityTerm::emptyMessage(), this);
        return;
    }
    std::unique_ptr<report::Report> r = m_term.report(m_layout);
    report::PreviewWindow preview(r->pages(), windowTitle(), this);
    m_term.close();
    dialogs::DialogService::instance().exec(&preview);
}

// FormShow fills the editor before it is shown modally; whether the text was saved is decided
// inside the editor's OK.
void TFrmRelTermo::BitBtn4Click()
{
    TFrmTermoTexto editor(this);
    editor.FormShow();
    dialogs::DialogService::instance().exec(&editor);
}

// Opens the layout editor for the responsa member with the layout this dialog currently holds.
void TFrmRelTermo::AlterarClick()
{
    UserLayout::alter(LayoutMembers::responsa(), m_layout, this);
}

// When restore returns false, nothing changes. Otherwise the dialog drops its layout for the
// built-in one and closes.
void TFrmRelTermo::RestaurarClick()
{
    if (!UserLayout::restore(LayoutMembers::responsa(), this))
        return;
    m_layout = reports::ResponsibilityTerm::builtIn();
    reject(); // the next opening starts from the built-in layout
}

// ---- the text editor ---------------------------------------------------------

TFrmTermoTexto::TFrmTermoTexto(QWidget *parent)
    : QDialog(parent)
{
    // A fixed-width font with no wrapping shows the lines as they are stored; the built-in editor
    // lines are already broken to a fixed width.
    setObjectName(u"FrmTermoTexto"_s);
    setWindowTitle(u"Texto do Termo de Responsabilidade..."_s);
    setModal(true);
    auto *heading = new QLabel(u"Texto do Termo de Responsabilidade"_s, this);
    heading->setObjectName(u"Label1"_s);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    heading->setBuddy(Memo1);
    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"BitBtn1"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Cancela"_s, this);
    cancel->setObjectName(u"BitBtn2"_s);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { OKClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(heading);
    box->addWidget(Memo1, 1);
    box->addLayout(buttons);
    resize(560, 360);
}

// Shows the file's lines when the file exists, else the eight hard-broken editor lines. Those
// differ from the four tabbed paragraphs printed while there is no file, so saving them unchanged
// changes what prints.
void TFrmTermoTexto::FormShow()
{
    Memo1->clear();
    Memo1->setPlainText(reports::TermText::read().value_or(reports::TermText::builtInEditorLines()).join(u'\n'));
}

// The text is split on '\n' and write joins it with CR LF. On failure the message names the reason
// and the dialog stays open with the text intact.
void TFrmTermoTexto::OKClick()
{
    QString why;
    if (!reports::TermText::write(Memo1->toPlainText().split(u'\n'), &why)) {
        dialogs::error(why, this); // the text stays in the editor
        return;
    }
    accept();
}
