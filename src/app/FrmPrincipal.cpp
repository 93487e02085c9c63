// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "FrmPrincipal.h"

#include "ErrorReport.h"
#include "KedoConfig.h"
#include "Session.h"
#include "SessionLog.h"
#include "Tdm.h"
#include "db/Query.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QShowEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>

TFrmPrincipal_Patrimonio *FrmPrincipal_Patrimonio = nullptr;

namespace {
const QString kDesignCaption = QStringLiteral("MÓDULO PATRIMÔNIO");

QLocale brazil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}
} // namespace

TFrmPrincipal_Patrimonio::TFrmPrincipal_Patrimonio(Tdm &data, SessionLog &log, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(data)
    , m_log(log)
{
    setObjectName(QStringLiteral("FrmPrincipal_Patrimonio"));
    setWindowTitle(kDesignCaption);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        m_panels[i] = label;
    }
    FrmPrincipal_Patrimonio = this;
    // an error here is reported and the rest of the creation step is skipped
    guarded([this] { FormCreate(); });
}

TFrmPrincipal_Patrimonio::~TFrmPrincipal_Patrimonio()
{
    guarded([this] { m_log.message(Session::userName(), QStringLiteral("SAIU - MÓDULO PATRIMONIO"), kLogActionMessage); });
    if (FrmPrincipal_Patrimonio == this)
        FrmPrincipal_Patrimonio = nullptr;
}

void TFrmPrincipal_Patrimonio::FormCreate()
{
    if (!Session::launchArgumentOk()) {
        dialogs::message(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"),
                         QStringLiteral("Atenção"), dialogs::Icon::Error);
        Session::requestTermination();
    }
    m_panels[2]->setText(QStringLiteral("Usuário: ") + Session::userName());

    const QString corfoco = Session::programFile(QStringLiteral("corfoco.ini"));
    if (QFileInfo::exists(corfoco)) {
        IniFile ini(corfoco);
        if (ini.value(QStringLiteral("indice"), QStringLiteral("ind")).trimmed().isEmpty()) {
            ini.setValue(QStringLiteral("indice"), QStringLiteral("ind"), QStringLiteral("GC"));
            ini.save();
        }
    }

    m_dm.Conexao.open();

    const KedoConfig config = KedoConfig::read();
    const QString base = config.caminhoBaseDados;
    const QString folder = base + QStringLiteral("ARQ") + config.ano + (base.isEmpty() ? QString() : base.right(1));
    if (!m_log.prepare(config.servidor, folder, config.dll)) {
        dialogs::message(QStringLiteral("Problemas ao criar Banco de Dados de Log. O sistema será encerrado.\r"
                                        "Entre em Contato com o Suporte Técnico"),
                         QStringLiteral("Atenção"), dialogs::Icon::Warning);
        Session::requestTermination();
    }
    m_log.useForKeyLookups(m_dm.Conexao);
    m_log.message(Session::userName(), QStringLiteral("ENTROU - MÓDULO PATRIMONIO"), kLogActionMessage);
}

void TFrmPrincipal_Patrimonio::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TFrmPrincipal_Patrimonio::FormShow()
{
    // cdsCliente: opened, read and closed again
    db::Query cliente(m_dm.Conexao, QStringLiteral("SELECT * FROM CADCLI"));
    cliente.execute();
    const bool hasRow = cliente.next();
    const QVariant mexer = hasRow ? cliente.value(QStringLiteral("MEXER")) : QVariant();
    const QString entity = hasRow ? cliente.value(QStringLiteral("CLNT1")).toString() : QString();
    cliente.close();

    // On this platform the program file is the executable itself.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (program.exists()) {
        const QDateTime modified = program.lastModified();
        setWindowTitle(QStringLiteral("KEDO 8.0 - MÓDULO PATRIMÔNIO - Atualizado dia ")
                       + brazil().toString(modified.date(), QLocale::ShortFormat) + u' '
                       + modified.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Versão : ")
                       + Session::version());
    }
    m_panels[0]->setText(QStringLiteral("Ano ") + (mexer.isNull() ? QString() : mexer.toString()));
    m_panels[1]->setText(brazil().toString(QDate::currentDate(), QLocale::LongFormat));
    m_panels[3]->setText(entity);
    m_panels[4]->setText(QStringLiteral("Versão : ") + Session::version());
}
