#pragma once

#include <QListWidget>
#include <QString>

// The operator's notices, newest at the bottom: database and provider failures, polling notices, dialogue
// errors. A notice repeated at once (a database that stays down) is counted on its line instead of filling
// the list, and only the newest few hundred are kept.
class TListaAvisos : public QListWidget {
    Q_OBJECT
public:
    static constexpr int Maximo = 300;

    explicit TListaAvisos(QWidget* parent = nullptr);

    void Adicionar(const QString& texto);
    // The texts shown, without time and count (for tests and copies).
    QStringList Textos() const;

private:
    QString FUltimo;
    int FRepeticoes = 0;
};
