#pragma once
#include <QString>

#include <functional>

namespace orbqz {

class Messages;
class ProgressObserver;
class TDM;

// What the start-up sequence found. On a fatal status the sequence has said why and the program ends.
struct StartUpResult {
    enum class Status { Ready, ConnectionFailed, IdentificationMissing };
    Status status = Status::Ready;
    QString fiscalYear; // CADCLI.MEXER; empty when it could not be read (that has been said)
};

// What a failed connection says, before its reason: the program ends.
QString connectionFailedLead();

// The program's start-up: connection, identification file in the shared-tables directory, fiscal
// year (handed to `onFiscalYear` as soon as it is read, so that it is on screen behind the chart
// offer), then the chart check and the import offer (progress on gauge level 0). Every message goes
// through `messages`.
StartUpResult runStartUp(TDM &dm, Messages &messages, ProgressObserver *chartProgress = nullptr,
                         const std::function<void(const QString &fiscalYear)> &onFiscalYear = {});

} // namespace orbqz
