// Root document operations over the interpreter.
#include "ooxml/runtime/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "ooxml/runtime/interpreter.h"
#include "platform/files/SaveTarget.h"
#include "platform/lmx/reader.h"
#include "platform/lmx/writer.h"

namespace lmx {
namespace {

// error: the system's error number, so the caller can say why.
elmx_error cannot_open(const c_unit_info& unit, c_error_report* report, int error) {
    if (report) {
        *report = c_error_report{};
        report->code = ELMX_NO_FILE;
        report->program_file = unit.program_file;
        report->system_error = error;
    }
    return ELMX_NO_FILE;
}

elmx_error read_document(const c_unit_info& unit, c_binding& root, c_xml_reader& r, c_error_report* report) {
    if (r.open_status() != ELMX_OK) return cannot_open(unit, report, r.open_errno());
    r.set_program_file(unit.program_file);
    r.set_ns_map(unit.read_ns_table ? unit.read_ns_table : unit.ns_table);
    elmx_error e = r.read_prolog();
    if (e == ELMX_OK) {
        bool also = false;
        if (r.ns_id() != unit.root_ns_id && unit.also_ns_table) {
            // The root in the other namespace of the row: the whole document is read in it.
            r.set_ns_map(unit.also_ns_table);
            also = r.ns_id() == unit.root_ns_id;
            if (!also) r.set_ns_map(unit.read_ns_table ? unit.read_ns_table : unit.ns_table);
        }
        if (unit.also_flag) *unit.also_flag(root) = also;
        if (r.ns_id() != unit.root_ns_id || r.local_name() != unit.root_name) {
            r.set_current_item(r.name());
            e = r.report_error(ELMX_ELEMENT_NOT_FOUND);
        } else {
            const c_class_info& info = *unit.root;
            for (uint32_t i = 0; i < info.member_count; ++i)
                if (info.members[i].kind == member_kind::ns_decls)
                    r.namespaces_in_scope(static_cast<ct_ns_decls*>(info.member(root, i).p)->items);
            e = unmarshal_object(r, root, info, r.name());
            if (e == ELMX_OK) e = r.finish();
        }
    }
    if (report) r.get_error_report(*report);
    return e;
}

}  // namespace

elmx_error marshal_to_string(const c_unit_info& unit, const c_binding& root, std::string& out,
                             c_error_report* report) {
    std::string text;
    // An empty string the caller reserved room in lends that room to the
    // writer, so a large part is not copied again and again as it grows.
    if (out.empty()) text.swap(out);
    elmx_error e;
    c_xml_writer w(text, true);
    w.set_program_file(unit.program_file);
    bool also = unit.also_flag && *unit.also_flag(const_cast<c_binding&>(root));
    w.set_ns_map(also ? unit.also_ns_table : unit.ns_table);
    try {
        e = marshal_object(w, root, *unit.root, unit.root_qname, true);
        w.flush();
    } catch (const std::exception&) {
        // No exception leaves a document operation: a failure of memory or
        // of a hand-written class's writer becomes an error code.
        e = w.report_error(ELMX_UNDEFINED);
    }
    if (report) w.get_error_report(*report);
    if (e == ELMX_OK) out.swap(text);
    return e;
}

elmx_error marshal_to_file(const c_unit_info& unit, const c_binding& root, const std::string& path,
                           c_error_report* report) {
    // The whole part is made first; the file is touched only when that worked,
    // and then written beside the target and renamed over it, so a failure
    // leaves whatever was at path before and no partial file.
    std::string text;
    if (elmx_error e = marshal_to_string(unit, root, text, report)) return e;
    // Through a link, the file the link names is replaced and the link stays;
    // a read-only file is not replaced.
    const files::SaveTarget target = files::resolveSaveTarget(path);
    if (target.error) return cannot_open(unit, report, target.error);
    std::filesystem::path real(target.path);
    std::string pattern = (real.has_parent_path() ? real.parent_path() / ".ledgerline-XXXXXX"
                                                  : std::filesystem::path(".ledgerline-XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return cannot_open(unit, report, errno);
    int error = 0;
    for (std::size_t done = 0; done < text.size() && !error;) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else if (n == 0) error = ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
    // The new file keeps the old one's access, or gets that of a plainly
    // created one.
    if (!error && ::fchmod(fd, target.mode) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(pattern.c_str(), target.path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(pattern.c_str());
        return cannot_open(unit, report, error);
    }
    return ELMX_OK;
}

elmx_error unmarshal_from_memory(const c_unit_info& unit, c_binding& root, const void* data, std::size_t size,
                                 c_error_report* report) {
    c_xml_reader_memory r(data, size);
    return read_document(unit, root, r, report);
}

elmx_error unmarshal_from_spent_memory(const c_unit_info& unit, c_binding& root, void* data, std::size_t size,
                                       c_error_report* report) {
    c_xml_reader_memory r(data, size);
    r.allow_release(true);
    return read_document(unit, root, r, report);
}

elmx_error unmarshal_from_file(const c_unit_info& unit, c_binding& root, const std::u16string& path,
                               c_error_report* report) {
    c_xml_reader_file r(path);
    return read_document(unit, root, r, report);
}

}  // namespace lmx
