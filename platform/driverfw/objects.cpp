/*
 * Gives framework objects their contexts and their place in a parent and child tree, ends them in
 * order, and reports misuse of handles. Attach links an object under its parent, and DeleteTree
 * follows the same links to delete descendants before the object itself, then hands it to the
 * framework through Retire. The framework's recursive lock guards the child lists and the step
 * that marks an object deleted. Requests and pool-backed memory raise a live count when built and
 * lower it in OnDelete, so the two sides must use the same key.
 */
#include "platform/driverfw/objects.h"

#include <cstring>

namespace driverfw {

CFramework& FrameworkOf() { return CFramework::Current(); }

// The implicit conversion to the base compiles only where the derived class is complete, as it is
// here through objects.h.
CObject* AsObject(CObject* object) { return object; }
CObject* AsObject(CDriver* object) { return object; }
CObject* AsObject(CDevice* object) { return object; }
CObject* AsObject(CQueue* object) { return object; }
CObject* AsObject(CRequest* object) { return object; }
CObject* AsObject(CMemory* object) { return object; }
CObject* AsObject(CSpinLock* object) { return object; }
CObject* AsObject(CFileObject* object) { return object; }
CObject* AsObject(CUsbTargetDevice* object) { return object; }

// Rounds the size up to whole max_align_t units so the block suits any ordinarily aligned type:
// with 16-byte units, 20 bytes become 2 units, 32 bytes. A zero size still gets one unit.
// Replacing a context frees the old block, so pointers to it go stale.
void CObject::GiveContext(const ContextTypeInfo* type)
{
    m_contextType = type;
    const std::size_t units = (type->ContextSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    m_context = std::make_unique<std::max_align_t[]>(units == 0 ? 1 : units);
    std::memset(m_context.get(), 0, (units == 0 ? 1 : units) * sizeof(std::max_align_t));
}

// Null attributes mean no context and the default parent; with no parent at all the object stays a
// root. An earlier parent's list is not touched, so an object is to be attached once.
void CObject::Attach(const WDF_OBJECT_ATTRIBUTES* attributes, CObject* defaultParent)
{
    if (attributes != nullptr && attributes->ContextTypeInfo != nullptr)
        GiveContext(attributes->ContextTypeInfo);
    m_parent = (attributes != nullptr && attributes->ParentObject.get() != nullptr) ? attributes->ParentObject.get()
                                                                                 : defaultParent;
    if (m_parent != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(FrameworkOf().Lock());
        m_parent->m_children.push_back(this);
    }
}

void CObject::DeleteTree()
{
    CFramework& fw = FrameworkOf();
    std::vector<CObject*> children_copy;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (m_deleted)
            return;
        // Set under the lock before any teardown, so a repeated or concurrent call returns early
        // and OnDelete runs once.
        m_deleted = true;
        // Each child erases itself from m_children as it goes, which would invalidate iterators
        // over the live list; the loop walks this copy instead, newest child first.
        children_copy = m_children;
    }
    for (auto it = children_copy.rbegin(); it != children_copy.rend(); ++it)
        (*it)->DeleteTree();
    OnDelete();
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (m_parent != nullptr)
            std::erase(m_parent->m_children, this);
    }
    // Stale handles still lead here: ObjectContext and WdfObjectDelete read the deleted flag, so
    // their checks rely on the object staying readable after Retire.
    fw.Retire(this);
}

void* ObjectContext(WDFOBJECT handle, const ContextTypeInfo* type)
{
    CFramework& fw = FrameworkOf();
    CObject* object = handle.get();
    if (object == nullptr) {
        fw.ReportMisdeed(std::string("context ") + type->ContextName + " asked of a null handle");
        return nullptr;
    }
    // A request from above is judged by completion, not deletion, and a framework hold excuses the
    // access. A late touch is reported, yet the lookup goes on and can still return the context.
    if (object->Kind() == ObjectKind::Request && static_cast<CRequest*>(object)->m_origin == RequestOrigin::FromAbove) {
        const auto* request = static_cast<CRequest*>(object);
        if (request->m_completed && request->m_frameworkHolds == 0)
            fw.ReportMisdeed(object->Name() + " touched after completion (its " + type->ContextName + ")");
    } else if (object->Deleted()) {
        fw.ReportMisdeed(object->Name() + " touched after deletion (its " + type->ContextName + ")");
    }
    // Types match by address, not by content. An object without a context has a null type and
    // fails here too.
    if (object->m_contextType != type) {
        fw.ReportMisdeed(object->Name() + " has no context of type " + type->ContextName);
        return nullptr;
    }
    return object->m_context.get();
}

CFileObject::CFileObject(int serial, bool hasName, const std::u16string& name)
    : CObject(ObjectKind::FileObject, "file object #" + std::to_string(serial)), m_hasName(hasName), m_fileName(name)
{
    // Points into m_fileName's own storage, so that string must not change afterwards. Lengths are
    // in bytes: a name of 6 characters gives 12.
    m_unicodeName.Buffer = m_fileName.data();
    m_unicodeName.Length = static_cast<USHORT>(m_fileName.size() * sizeof(WCHAR));
    m_unicodeName.MaximumLength = m_unicodeName.Length;
}

CQueue::CQueue(CDevice* device, const WDF_IO_QUEUE_CONFIG& config)
    : CObject(ObjectKind::Queue, "default queue"), m_device(device), m_config(config)
{
}

namespace {
std::string MemoryName(int serial, ULONG tag, SIZE_T size)
{
    return "memory object #" + std::to_string(serial) + " (tag " + PoolTagText(tag) + ", " + std::to_string(size) +
           " bytes)";
}
} // namespace

// The tag must not be 0, because WdfObjectDelete takes 0 as the mark of a request's buffer view. A
// zero size allocates one byte while m_size stays 0; the pool type has no effect.
CMemory::CMemory(int serial, ULONG tag, SIZE_T size, POOL_TYPE)
    : CObject(ObjectKind::Memory, MemoryName(serial, tag, size)), m_tag(tag), m_buffer(new UCHAR[size == 0 ? 1 : size]),
      m_size(size), m_ownsBuffer(true)
{
    // Like pool, a memory object's buffer holds whatever was there before.
    std::memset(m_buffer, 0xA5, size == 0 ? 1 : size);
    FrameworkOf().CountLive("memory:" + PoolTagText(tag), 1);
}

// Borrows the buffer, which must outlive this view, and adds nothing to the live count; OnDelete
// therefore returns early for it.
CMemory::CMemory(int serial, CRequest* request, UCHAR* buffer, SIZE_T size)
    : CObject(ObjectKind::Memory, "buffer of " + request->Name() + " #" + std::to_string(serial)), m_tag(0),
      m_buffer(buffer), m_size(size), m_ownsBuffer(false)
{
}

void CMemory::OnDelete()
{
    if (!m_ownsBuffer)
        return;
    FrameworkOf().CountLive("memory:" + PoolTagText(m_tag), -1);
    delete[] m_buffer;
    m_buffer = nullptr;
}

CRequest::CRequest(int serial, RequestOrigin origin, WDF_REQUEST_TYPE type, std::string what)
    : CObject(ObjectKind::Request, "request #" + std::to_string(serial) + " (" + what + ")"), m_origin(origin), m_type(type)
{
    FrameworkOf().CountLive("request", 1);
}

void CRequest::OnDelete() { FrameworkOf().CountLive("request", -1); }

// Stricter than ObjectContext: a completed request from above is refused even while the framework
// holds it.
bool CRequest::Usable(const char* call)
{
    CFramework& fw = FrameworkOf();
    if (m_origin == RequestOrigin::FromAbove && m_completed) {
        fw.ReportMisdeed(Name() + " touched after completion (" + call + ")");
        return false;
    }
    if (Deleted()) {
        fw.ReportMisdeed(Name() + " touched after deletion (" + call + ")");
        return false;
    }
    return true;
}

} // namespace driverfw

// Refuses, with a report, whatever the driver may not delete: null or already deleted handles,
// requests from above, requests still sent, and buffer views. Everything else goes to DeleteTree
// with its children.
void WdfObjectDelete(WDFOBJECT handle)
{
    using namespace driverfw;
    CFramework& fw = FrameworkOf();
    CObject* object = handle.get();
    if (object == nullptr) {
        fw.ReportMisdeed("a null handle deleted");
        return;
    }
    if (object->Deleted()) {
        fw.ReportMisdeed(object->Name() + " deleted twice");
        return;
    }
    if (object->Kind() == ObjectKind::Request) {
        auto* request = static_cast<CRequest*>(object);
        if (request->m_origin == RequestOrigin::FromAbove) {
            fw.ReportMisdeed(object->Name() + " came from above: it is completed, never deleted");
            return;
        }
        if (request->Sent()) {
            fw.ReportMisdeed(object->Name() + " deleted while sent to a target");
            return;
        }
    }
    if (object->Kind() == ObjectKind::Memory && static_cast<CMemory*>(object)->m_tag == 0) {
        fw.ReportMisdeed(object->Name() + " belongs to its request and cannot be deleted");
        return;
    }
    object->DeleteTree();
}
