#include "bench/ProgramaNoTreino.h"

#include "app/TAplicacao.h"
#include "app/TfrmPrincipal.h"
#include "bench/BenchComum.h"
#include "bridge/component/ZEzuved.h"
#include "bridge/console/TFrmConsole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TFrmConsole* Console() {
    return dynamic_cast<TFrmConsole*>(FrmConsole());
}

// The page processes' zygote among this process's children (none when Chromium runs without one).
QList<qint64> Zigotos() {
    QList<qint64> encontrados;
    const qint64 eu = ::getpid();
    for (const QString& nome : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool numero = false;
        const qint64 pid = nome.toLongLong(&numero);
        if (!numero)
            continue;
        QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!linha.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray texto = stat.readAll();
        const qint64 pai = texto.mid(texto.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        if (pai == eu && linha.readAll().contains("--type=zygote"))
            encontrados.append(pid);
    }
    return encontrados;
}

// The browser made again while its page processes cannot start: Chromium's browser process waits on its
// zygote now and then (reaping a page process), so the zygote goes on from another thread, whatever the GUI
// thread is waiting for.
void NavegadorLento(TfrmPrincipal& janela, qint64 paradaMs) {
    const QList<qint64> zigotos = Zigotos();
    for (qint64 pid : zigotos)
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
    std::thread([zigotos, paradaMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(paradaMs));
        for (qint64 pid : zigotos)
            ::kill(static_cast<pid_t>(pid), SIGCONT);
    }).detach();
    bool fechado = false;
    try {
        janela.Inject1().Disconnect([&] { fechado = true; });
    } catch (const std::exception&) {
        fechado = true;
    }
    Aguardar([&] { return fechado; }, 15000);
    janela.Inject1().FormQrCodeStart(false);
}

void Ensurdecer(int silencioMs, int limiteMs) {
    TFrmConsole* c = Console();
    if (!c)
        return;
    TFrmConsole::TTimings t = c->Timings();
    t.QuietPageMs = silencioMs;
    t.ProbeLimitMs = limiteMs;
    c->setTimings(t);
    if (c->Page())
        c->Page()->runJavaScript(
            u"if (window.WAPI) { WAPI.quietPageMs = %1; WAPI.probeLimitMs = %2; }"_s.arg(silencioMs)
                .arg(limiteMs));
}

void Obedecer(TfrmPrincipal& janela, const QString& linha) {
    const QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
    const QString comando = partes.value(0);
    if (comando == u"pagina-caiu"_s) {
        if (TFrmConsole* c = Console(); c && c->Page() && c->Page()->renderProcessPid() > 0)
            ::kill(static_cast<pid_t>(c->Page()->renderProcessPid()), SIGKILL);
    } else if (comando == u"recarga"_s) {
        if (TFrmConsole* c = Console(); c && c->Page())
            c->Page()->runJavaScript(u"location.reload()"_s);
    } else if (comando == u"navegador"_s) {
        NavegadorLento(janela, partes.value(1).toLongLong());
    } else if (comando == u"ensurdecer"_s) {
        Ensurdecer(partes.value(1).toInt(), partes.value(2).toInt());
    }
    std::printf("feito %s\n", qPrintable(comando));
    std::fflush(stdout);
}

} // namespace

int ProgramaNoTreino::Executar(const QString& pasta, const QString& script) {
    TAplicacao::Opcoes opcoes;
    opcoes.pasta = pasta;
    opcoes.scriptEmbutido = script;
    TAplicacao aplicacao(opcoes);
    if (!aplicacao.IniciarRuntime(QCoreApplication::arguments()))
        return 1;
    aplicacao.Iniciar();
    TfrmPrincipal& janela = *aplicacao.Janela();
    janela.SpeedButton1Click();

    QTimer amostras;
    QObject::connect(&amostras, &QTimer::timeout, [&janela] {
        std::printf("amostra %d %d %d\n", janela.lblStatus()->text() == u"ONLINE"_s ? 1 : 0,
                    janela.Inject1().Auth(false) ? 1 : 0,
                    janela.Inject1().PageState() == TPageState::QrCode ? 1 : 0);
        std::fflush(stdout);
    });
    amostras.start(200);

    // Commands come on a thread of their own and are carried out on the GUI thread, in order.
    QObject receptor;
    std::thread([&receptor, &janela] {
        std::string linha;
        while (std::getline(std::cin, linha))
            QMetaObject::invokeMethod(
                &receptor, [&janela, texto = QString::fromStdString(linha)] { Obedecer(janela, texto); },
                Qt::QueuedConnection);
        // The drill is gone: so is the program, at once, as if its power were cut.
        std::_Exit(0);
    }).detach();
    return QCoreApplication::exec();
}
