#pragma once

#include <QString>

// The machine as the package daemon describes it: plain string records read
// from the daemon's JSON objects. A key whose value is not a JSON string
// reads as empty; a text that is not a JSON object gives an empty record and
// a warning (an empty text gives one silently).
struct CpuInfo
{
    CpuInfo() = default;
    explicit CpuInfo(const QString &json);

    QString modelName;
    QString cpuCores;
    QString cpuMHz;
    QString vendorID;
    QString cpuID;
};

struct BoardInfo
{
    BoardInfo() = default;
    explicit BoardInfo(const QString &json);

    QString board_name;
    QString board_serial;
    QString board_vendor;
    QString board_version;
    QString board_uuid;
};

struct GpuInfo
{
    GpuInfo() = default;
    explicit GpuInfo(QString json);

    QString name;
    QString manufacturers;
    QString model;
    QString version;
    QString gpuMemorySize;
    QString bitWidth;
    QString frequency;
};
