#pragma once

class DbusSignalReceiverSig;
class UploadLogServiceManager;

// Hands the reports the status hub lets through to the report queue. Called
// once, when the daemon link starts.
void routeHubReports(DbusSignalReceiverSig *hub, UploadLogServiceManager *queue);
