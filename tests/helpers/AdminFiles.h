#pragma once
// The files every front end's test of administrators' defaults and locks
// reads: a user's file, and the system file beneath it in two versions. The
// form (forms/Admin.ui, and its Qt Quick twin) defaults to Server
// "form.example", Port 80, Tls off and Channel "stable".
#include <QByteArray>

namespace admin {

// The user set a server and a port; nothing else.
inline const QByteArray csUser = "[Main]\nServer=user.example\nPort=1234\n";
// Port and Tls locked; the server and the channel are defaults.
inline const QByteArray csLocked = "[Main]\nServer=admin.example\nPort[$i]=8443\nTls[$i]=1\nChannel=beta\n";
// Later: the port and Tls free again (the port's default changed), the channel locked.
inline const QByteArray csRelocked = "[Main]\nServer=admin.example\nPort=443\n\nChannel[$i]=beta\n";

}  // namespace admin
