// Every attribute is written by std::to_chars, so a comma-decimal locale set
// by the interface never reaches Graphviz. A failed layout is reported, never
// read back.

#include "Layout/DotLayout.h"

#include <graphviz/gvc.h>

#include <charconv>
#include <cmath>

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
}

namespace {

void setAttribute(void* object, const char* name, const std::string& value)
{
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

std::string decimal(int64_t value) { return std::to_string(value); }

// The dot layout is the only plug-in: a context that loaded the installed
// ones would measure labels with the pango plug-in, which keeps a pointer to
// the previous graph's font name after that graph is freed. Boxes have fixed
// sizes, so the built-in text estimate serves.
lt_symlist_t dotOnly[] = {{"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library}, {nullptr, nullptr}};

// Owns one context and graph; frees the layout only when one was made.
struct DotSession {
    GVC_t* context = gvContextPlugins(dotOnly, 0);
    Agraph_t* graph = nullptr;
    bool laidOut = false;

    DotSession()
    {
        Agdesc_t kind = Agdirected;
        graph = agopen(const_cast<char*>("graphviz"), kind, nullptr);
    }
    ~DotSession()
    {
        if (laidOut)
            gvFreeLayout(context, graph);
        agclose(graph);
        gvFreeContext(context);
    }
};

std::vector<GraphvizSplinePiece> splinesOf(Agedge_t* edge)
{
    std::vector<GraphvizSplinePiece> pieces;
    const splines* list = ED_spl(edge);
    if (!list)
        return pieces;
    for (int i = 0; i < list->size; ++i) {
        const bezier& piece = list->list[i];
        GraphvizSplinePiece out;
        for (int k = 0; k < piece.size; ++k)
            out.points.push_back({piece.list[k].x, piece.list[k].y});
        out.hasEndArrow = piece.eflag != 0;
        out.endArrow = {piece.ep.x, piece.ep.y};
        pieces.push_back(std::move(out));
    }
    return pieces;
}

} // namespace

std::string graphvizInches(double points)
{
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, points / 72.0, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0.000000");
}

Kit::Point dotOrigin(Kit::Point centre, double widthInches, double heightInches)
{
    return {std::round(centre.x - 36.0 * widthInches), std::round(centre.y - 36.0 * heightInches)};
}

DotLayoutResult runDotLayout(const DotGraph& input, const std::function<bool()>& cancelled, const char* engine)
{
    DotLayoutResult result;
    auto isCancelled = [&] { return cancelled && cancelled(); };
    DotSession session;
    Agraph_t* graph = session.graph;
    setAttribute(graph, "rankdir", "BT");
    setAttribute(graph, "dpi", "72");

    std::vector<Agnode_t*> nodes;
    nodes.reserve(input.nodes.size());
    for (const auto& node : input.nodes) {
        if (isCancelled())
            return result;
        Agnode_t* made = agnode(graph, const_cast<char*>(decimal(node.identifier).c_str()), 1);
        setAttribute(made, "fixedsize", "true");
        setAttribute(made, "shape", "rectangle");
        setAttribute(made, "style", "rounded");
        setAttribute(made, "width", graphvizInches(node.size.width));
        setAttribute(made, "height", graphvizInches(node.size.height));
        nodes.push_back(made);
    }
    std::vector<Agedge_t*> edges;
    edges.reserve(input.links.size());
    for (const auto& link : input.links) {
        if (isCancelled())
            return result;
        if (link.source >= nodes.size() || link.target >= nodes.size()) {
            edges.push_back(nullptr);
            continue;
        }
        std::string name = decimal(input.nodes[link.source].identifier) + "->" +
                           decimal(input.nodes[link.target].identifier);
        edges.push_back(agedge(graph, nodes[link.source], nodes[link.target], const_cast<char*>(name.c_str()), 1));
    }

    if (gvLayout(session.context, graph, engine) != 0)
        return result;
    session.laidOut = true;

    boxf box = GD_bb(graph);
    result.contents = {{0, 0}, {box.UR.x - box.LL.x + 1, box.UR.y - box.LL.y + 1}};
    result.origins.reserve(nodes.size());
    for (Agnode_t* node : nodes)
        result.origins.push_back(dotOrigin({ND_coord(node).x, ND_coord(node).y}, ND_width(node), ND_height(node)));
    result.splines.reserve(edges.size());
    for (Agedge_t* edge : edges)
        result.splines.push_back(edge ? splinesOf(edge) : std::vector<GraphvizSplinePiece>{});
    result.succeeded = true;
    return result;
}
