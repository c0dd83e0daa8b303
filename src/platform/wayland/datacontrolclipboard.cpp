/*
 * Publishes this program's text or image on the Wayland clipboard as a data-control source. The
 * constructor binds the manager and a seat and asks for their device; without that device copying
 * does nothing. Setting data only announces MIME types: the bytes are produced when another
 * program pastes and the compositor calls back with a pipe. Data and source live together in
 * m_offered, which the next copy replaces and which is dropped on clearing or when the compositor
 * cancels the source or ends the device.
 */
#include "platform/wayland/datacontrolclipboard.h"

#include "platform/wayland/pipewriter.h"
#include "platform/wayland/waylandconnection.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <unistd.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"
#include <wayland-client.h>

namespace platform {

namespace {

const QString kPng = QStringLiteral("image/png");

} // namespace

// The data this program offers, with the source that offers it.
struct DataControlClipboard::Offered {
    std::unique_ptr<QMimeData> data;
    zwlr_data_control_source_v1 *source = nullptr;
    QByteArray png; // the image encoded, once asked for
};

const QStringList &dataControlTextTypes()
{
    static const QStringList types{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                                   QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"), QStringLiteral("TEXT")};
    return types;
}

DataControlClipboard::DataControlClipboard() : m_writer(std::make_unique<PipeWriter>())
{
    static const wl_registry_listener registryListener{&DataControlClipboard::global,
                                                       [](void *, wl_registry *, uint32_t) {}};
    // The globals must have been announced by the time this returns, since the next line reads
    // what global() bound. global() can't use m_connection, which is still null during that call.
    m_connection = std::make_unique<WaylandConnection>(&registryListener, this);
    if (!m_manager || !m_seat)
        return;
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    static const zwlr_data_control_device_v1_listener deviceListener{
        &DataControlClipboard::dataOffer, &DataControlClipboard::selection, &DataControlClipboard::finished,
        // primary_selection: the offer is not wanted either
        &DataControlClipboard::selection};
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    m_connection->flush();
}

DataControlClipboard::~DataControlClipboard()
{
    // The protocol objects go before the connection they belong to, and the flush sends their
    // destroy requests while it is still there.
    dropOffered();
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    m_connection->flush();
    m_connection.reset();
}

void DataControlClipboard::global(void *data, wl_registry *registry, unsigned int name, const char *interface,
                                  unsigned int version)
{
    auto *self = static_cast<DataControlClipboard *>(data);
    if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && !self->m_manager) {
        // Binds no higher than the compositor offers and no higher than 2, the version that adds
        // primary_selection, the last event the device listener handles: 1 stays 1, 3 becomes 2.
        self->m_manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, qMin(version, 2u)));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
        // The first seat: the one a desktop session has.
        self->m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

void DataControlClipboard::setMimeData(QMimeData *data)
{
    // Takes ownership before the check, so the data is deleted even when there is no device.
    std::unique_ptr<QMimeData> owned(data);
    if (!m_device)
        return;
    auto offered = std::make_unique<Offered>();
    offered->source = zwlr_data_control_manager_v1_create_data_source(m_manager);
    static const zwlr_data_control_source_v1_listener sourceListener{&DataControlClipboard::send,
                                                                     &DataControlClipboard::cancelled};
    zwlr_data_control_source_v1_add_listener(offered->source, &sourceListener, this);
    if (owned->hasFormat(kPng) || owned->hasImage())
        zwlr_data_control_source_v1_offer(offered->source, kPng.toUtf8().constData());
    if (owned->hasText()) {
        for (const QString &type : dataControlTextTypes())
            zwlr_data_control_source_v1_offer(offered->source, type.toUtf8().constData());
    }
    offered->data = std::move(owned);
    // The new source is set before the old one is destroyed, so the clipboard isn't left empty in
    // between.
    zwlr_data_control_device_v1_set_selection(m_device, offered->source);
    dropOffered();
    m_offered = std::move(offered);
    m_connection->flush();
}

const QMimeData *DataControlClipboard::ownData() const
{
    return m_offered ? m_offered->data.get() : nullptr;
}

void DataControlClipboard::clear()
{
    if (!m_device)
        return;
    dropOffered();
    zwlr_data_control_device_v1_set_selection(m_device, nullptr);
    m_connection->flush();
}

void DataControlClipboard::dropOffered()
{
    if (!m_offered)
        return;
    zwlr_data_control_source_v1_destroy(m_offered->source);
    m_offered.reset();
}

void DataControlClipboard::send(void *data, zwlr_data_control_source_v1 *source, const char *mimeType, int fd)
{
    auto *self = static_cast<DataControlClipboard *>(data);
    Offered *offered = self->m_offered.get();
    // Only the source offered now is answered, as another one would get the wrong content. The
    // descriptor is ours to deal with: closed here, handed to the writer otherwise.
    if (!offered || offered->source != source) {
        close(fd);
        return;
    }
    const QString type = QString::fromUtf8(mimeType);
    QByteArray bytes;
    if (type == kPng && offered->data->hasFormat(kPng)) {
        bytes = offered->data->data(kPng); // encoded beforehand by its maker
    } else if (type == kPng && offered->data->hasImage()) {
        // Encoded on the first paste and kept, so further pastes of the same image reuse the
        // bytes.
        if (offered->png.isEmpty()) {
            QBuffer buffer(&offered->png);
            buffer.open(QIODevice::WriteOnly);
            qvariant_cast<QImage>(offered->data->imageData()).save(&buffer, "PNG");
        }
        bytes = offered->png;
    } else if (dataControlTextTypes().contains(type)) {
        bytes = offered->data->text().toUtf8();
    }
    self->m_writer->write(fd, bytes);
}

void DataControlClipboard::cancelled(void *data, zwlr_data_control_source_v1 *source)
{
    // Another program (or another of our sources) took the clipboard.
    auto *self = static_cast<DataControlClipboard *>(data);
    // A late notice for an earlier source must not drop the data that replaced it.
    if (self->m_offered && self->m_offered->source == source)
        self->dropOffered();
}

// Has to exist although it does nothing: libwayland aborts when an event meets a null listener
// entry.
void DataControlClipboard::dataOffer(void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *)
{
    // Offers are announced, then named by selection(): destroyed there.
}

// A null offer means the selection is empty. Destroying the others here keeps unused offers from
// piling up as other programs copy.
void DataControlClipboard::selection(void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    // Velmora never reads the clipboard.
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
}

void DataControlClipboard::finished(void *data, zwlr_data_control_device_v1 *device)
{
    auto *self = static_cast<DataControlClipboard *>(data);
    self->dropOffered();
    zwlr_data_control_device_v1_destroy(device);
    // Makes available() false for good, as only the constructor gets a device; later copies just
    // delete their data.
    self->m_device = nullptr;
}

} // namespace platform
