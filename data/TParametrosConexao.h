#pragma once

#include <QString>

// Where the store database is. Production fills it from the connection file; tests, benchmarks and the demo
// fill it by hand. A non-empty socket wins over host and port (a server reachable only on a Unix socket).
struct TParametrosConexao {
    QString banco;
    QString host;
    int porta = 3306;
    QString usuario;
    QString senha;
    QString socket;
};
