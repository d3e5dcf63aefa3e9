#pragma once

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Effects/ArtImage.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Rendering/Effects/GourdEffects.hpp"
#include "Rendering/Effects/PestToolEffects.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin::testsupport {

/// The angle a layer is turned by, in radians.
inline double angleOf(const Layer& layer) { return std::atan2(layer.transform().b, layer.transform().a); }
/// The uniform scale of a layer's transform.
inline double scaleOf(const Layer& layer) { return std::hypot(layer.transform().a, layer.transform().b); }

/// One display's overlay as its stage builds it, for driving the effects in tests: a root layer
/// whose bounds are the display's frame (so every layer below it sits at global points), holding
/// from the bottom up the extermination effects' ground, the insects' shadows and bodies, the
/// effects' air, the gourd and the tool. The insects are plain dark ovals standing in for their
/// sprites.
class EffectStage {
public:
    explicit EffectStage(const Rect& frame, double scale = 1)
        : frame(frame),
          root(std::make_shared<Layer>()),
          shadows(std::make_shared<Layer>()),
          bodies(std::make_shared<Layer>()),
          effects(frame),
          gourd(frame),
          tool(frame) {
        root->setBounds(frame);
        for (Layer* plane : {shadows.get(), bodies.get()}) {
            plane->setAnchorPoint({0, 0});
            plane->setBounds(frame);
            plane->setPosition(frame.origin);
        }
        for (const auto& layer : {effects.ground(), shadows, bodies, effects.air(), gourd.layer(), tool.layer()}) {
            root->addSublayer(layer);
        }
        renderer = LayerRenderer::make(static_cast<int>(frame.width() * scale),
                                       static_cast<int>(frame.height() * scale), scale, root);
    }

    /// One frame, as the stage renders it: the guests near the display, then its effects.
    void render(std::span<const InsectPose> poses, MediaTime now, SimulationTime simulationTime) {
        Transaction transaction;
        showGuests(poses);
        effects.update(poses, now);
        gourd.update(poses, simulationTime);
        tool.update(poses, simulationTime);
    }

    /// The picture of the stage as it stands.
    const Bitmap& picture() {
        renderer->render();
        return renderer->bitmap();
    }

    Rect frame;
    std::shared_ptr<Layer> root;
    std::shared_ptr<Layer> shadows;
    std::shared_ptr<Layer> bodies;
    ExterminationEffects effects;
    GourdEffects gourd;
    PestToolEffects tool;
    std::unique_ptr<LayerRenderer> renderer;

private:
    static const std::shared_ptr<const Bitmap>& guestPicture() {
        static const auto picture = drawArtImage({20, 12}, 3, [](Context& context) {
            context.setFillColor({0.22, 0.12, 0.06, 1});
            context.fillEllipse(Rect(1, 1.5, 14, 9));
            context.setFillColor({0.12, 0.06, 0.03, 1});
            context.fillEllipse(Rect(13, 3.5, 6, 5));
        });
        return picture;
    }

    void showGuests(std::span<const InsectPose> poses) {
        for (auto& [id, guest] : guests_) guest->setHidden(true);
        for (const InsectPose& pose : poses) {
            const double reach = pose.visualRadius + 40;
            if (!frame.insetBy(-reach, -reach).contains(pose.position)) continue;
            auto& guest = guests_[pose.id];
            if (!guest) {
                guest = std::make_shared<Layer>();
                guest->setContents(guestPicture());
                bodies->addSublayer(guest);
            }
            const double size = pose.bodyLength * (pose.capture ? pose.capture->scale : 1);
            guest->setHidden(false);
            guest->setBounds(Rect(0, 0, size, size * 0.6));
            guest->setPosition(pose.position);
            guest->setTransform(AffineTransform::rotation(pose.heading));
            guest->setOpacity(static_cast<float>(pose.opacity * (1 - pose.demise.crumble)));
        }
    }

    std::unordered_map<std::string, std::shared_ptr<Layer>> guests_;
};

} // namespace grubin::testsupport
