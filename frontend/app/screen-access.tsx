// Screens that later work fills in, and the role check the back-office screens make when
// they are shown (a route already on screen is not guarded again when the operator changes).
import { Navigate, useNavigate } from "@tanstack/react-router";
import { useEffect, type ReactNode } from "react";
import { toast } from "@/ui/toast";
import { OperatorRole } from "@/data/domain";
import { useOperatorStore } from "@/data/stores/operator-store";

type Screen = (props: Record<string, never>) => ReactNode;

export function placeholder(title: string): Screen {
  return function ScreenPlaceholder() {
    return <h1 className="text-2xl font-bold">{title}</h1>;
  };
}

function DeniedRedirect({ message }: { message: string }) {
  const navigate = useNavigate();
  useEffect(() => {
    // The identifier keeps a repeated effect from stacking a second toast.
    toast.error(message, { id: "admin-only" });
    void navigate({ to: "/dashboard" });
  }, [message, navigate]);
  return <p className="p-8 text-center text-muted-foreground">Redireccionando...</p>;
}

// Shows the screen to an "ADMIN" operator only. Anyone else goes to "/" without a word, or,
// given a message, is told why and goes to "/dashboard".
export function adminOnly(Screen: Screen, deniedMessage?: string): Screen {
  return function AdminOnly() {
    const isAdmin = useOperatorStore((state) => state.currentOperator?.role === OperatorRole.ADMIN);
    if (isAdmin) return <Screen />;
    if (deniedMessage === undefined) return <Navigate to="/" replace />;
    return <DeniedRedirect message={deniedMessage} />;
  };
}
