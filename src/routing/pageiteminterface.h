#pragma once

#include <QObject>
#include <QString>
#include <QtPlugin>

class PageItem;

// The interface of page plug-ins: shared objects in the plug-in folder whose
// root object implements it. The router initialises each plug-in once, asks
// it for pages of the address "plugin/" + name() and quits it when the main
// window closes. Plug-ins are built against this header, so the order of the
// virtual operations is fixed as it stands; every call comes on the GUI
// thread.
class PageItemInterface
{
public:
    // Unloading deletes the plug-in's root object through it.
    virtual ~PageItemInterface() = default;

    // Key in the router's plug-in map, routing key and page key.
    virtual QString name() = 0;
    // Text of the plug-in's navigation tab.
    virtual QString title() = 0;
    // Icon address of the plug-in's navigation tab; none by default.
    virtual QString icon() const { return QString(); }
    // Free for the plug-in's own use; the client never calls it.
    virtual QString description() const { return QString(); }

    // The three steps of initialisation; the client passes null pointers.
    virtual void preInitialize(void *reserved) { Q_UNUSED(reserved) }
    virtual void initialize() = 0;
    virtual void postInitialize(void *reserved) { Q_UNUSED(reserved) }

    // The three steps of quitting.
    virtual void preQuit() {}
    virtual void quit() = 0;
    virtual void postQuit() {}

    // A new page with no parent; the client owns and deletes it.
    virtual PageItem *createPageItem() = 0;
};

#define PageItemInterface_iid "com.home.wareloft.client.PageItemInterface"
Q_DECLARE_INTERFACE(PageItemInterface, PageItemInterface_iid)
