// The clipboard through the compositor's data-control protocol
// (zwlr_data_control_manager_v1, offered by KWin and wlroots compositors):
// unlike Qt's Wayland clipboard it needs no keyboard focus, so a click on a
// window that never takes the focus still copies.
#pragma once

#include "platform/systemclipboard.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

struct wl_registry;
struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace platform {

class PipeWriter;
class WaylandConnection;

class DataControlClipboard : public SystemClipboard
{
public:
    // Connects to the compositor; see available().
    DataControlClipboard();
    ~DataControlClipboard() override;

    // Whether the compositor offers data-control for a seat.
    bool available() const { return m_device != nullptr; }

    // Offers the text of `data` (as UTF-8 text types) or its image (as
    // image/png, encoded when a program first asks for it).
    void setMimeData(QMimeData *data) override;
    const QMimeData *ownData() const override;
    void clear() override;

private:
    struct Offered;

    static void global(void *data, wl_registry *registry, unsigned int name, const char *interface,
                       unsigned int version);
    static void send(void *data, zwlr_data_control_source_v1 *source, const char *mimeType, int fd);
    static void cancelled(void *data, zwlr_data_control_source_v1 *source);
    static void dataOffer(void *data, zwlr_data_control_device_v1 *device, zwlr_data_control_offer_v1 *offer);
    static void selection(void *data, zwlr_data_control_device_v1 *device, zwlr_data_control_offer_v1 *offer);
    static void finished(void *data, zwlr_data_control_device_v1 *device);

    // Drops the source offered now, if any, with its data.
    void dropOffered();

    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    std::unique_ptr<Offered> m_offered; // what the clipboard holds from us; null when nothing
    std::unique_ptr<PipeWriter> m_writer;
    std::unique_ptr<WaylandConnection> m_connection; // made last, gone first
};

// The MIME types under which a text is offered, the usual one first.
const QStringList &dataControlTextTypes();

} // namespace platform
